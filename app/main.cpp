#include <string>
#include <vector>

#include "app/app_main.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // Decoded pictures are megabytes each and come and go with the screens. A fixed threshold
    // keeps every one in a mapping of its own, given back to the system when freed; glibc's
    // moving threshold would put later ones on the heap, whose freed pages stay resident.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    return ShapePuzzle::RunApp(std::vector<std::string>(argv + 1, argv + argc));
}
