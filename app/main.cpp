#include <cstdio>
#include <cstring>

#include "engine/core/log.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("shape-puzzle 0.1.0\n");
            return 0;
        }
    }
    Engine::Log::Info("<color=green>Shape Puzzle</color> starting");
    return 0;
}
