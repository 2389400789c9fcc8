// Build-time generator of the local ad server's sample creatives: one folder per creative
// ("sample-<n>") with its icon, banner, video and manifest, as an operator's folder would be.
// Usage: house-ad-sample-creatives OUTPUT_DIR COUNT
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

extern "C" {
#include <libavutil/log.h>
}

#include "tools/house_ad_server/sample_creative_writer.h"

namespace {

std::string Manifest(int n) {
    const std::string id = std::to_string(n);
    return "{\n  \"id\": " + id + ",\n  \"title\": \"Sample Game " + id +
           "\",\n  \"short\": \"A sample creative of the local ad server\",\n" +
           "  \"website\": \"/\",\n  \"game_store_id\": " + std::to_string(1000 + n) +
           ",\n  \"install\": {\"default\": \"/install/" + id + "\"},\n" + "  \"icon\": \"" +
           Tools::SampleMediaFileName("icon", n) + "\",\n" + "  \"banner\": \"" +
           Tools::SampleMediaFileName("banner", n) + "\",\n" + "  \"video\": \"" +
           Tools::SampleMediaFileName("video", n) + "\",\n" + "  \"weight\": 1\n}\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR COUNT\n", argv[0]);
        return 2;
    }
    av_log_set_level(AV_LOG_ERROR);  // the encoder's statistics are noise in a build's output
    const int count = std::atoi(argv[2]);
    for (int n = 1; n <= count; ++n) {
        const std::filesystem::path folder =
            std::filesystem::path(argv[1]) / ("sample-" + std::to_string(n));
        std::filesystem::create_directories(folder);
        const std::string error = Tools::WriteSampleCreativeSet(folder, n);
        std::ofstream manifest(folder / "manifest.json");
        manifest << Manifest(n);
        if (!error.empty() || !manifest.flush()) {
            std::fprintf(stderr, "sample creative %d: %s\n", n,
                         error.empty() ? "cannot write manifest.json" : error.c_str());
            return 1;
        }
    }
    return 0;
}
