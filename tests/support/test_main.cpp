// Entry point of every test program: the environment a test may rely on, then GoogleTest.
// Variables already set (by ctest or by hand) are kept.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    // SDL's dummy drivers: no display and no sound card are needed.
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Where the sources and the build's outputs (content, media) are.
    // The game speaks the system's language: tests read its English texts whatever the
    // developer's locale (a test of another language asks for it).
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    ::setenv("LANG", "C.UTF-8", 1);
    ::setenv("SP_TEST_SOURCE_DIR", SP_TEST_SOURCE_DIR, 0);
    ::setenv("SP_TEST_BINARY_DIR", SP_TEST_BINARY_DIR, 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
