// Entry point of every test program: the environment a test may rely on, then GoogleTest.
// Variables already set (by ctest or by hand) are kept.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    // SDL's dummy drivers: no display and no sound card are needed.
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Where the sources and the build's outputs (content, media) are.
    ::setenv("SP_TEST_SOURCE_DIR", SP_TEST_SOURCE_DIR, 0);
    ::setenv("SP_TEST_BINARY_DIR", SP_TEST_BINARY_DIR, 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
