// Build-time generator of the local ad server's sample creatives.
// Usage: house-ad-sample-creatives OUTPUT_DIR SETS
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/house_ad_server/sample_creative_writer.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR SETS\n", argv[0]);
        return 2;
    }
    const int sets = std::atoi(argv[2]);
    for (int set = 1; set <= sets; ++set) {
        const std::string error = Tools::WriteSampleCreativeSet(argv[1], set);
        if (!error.empty()) {
            std::fprintf(stderr, "sample creative %d: %s\n", set, error.c_str());
            return 1;
        }
    }
    return 0;
}
