#pragma once
// Test helper: a folder as an operator would set it up for the ad server: a creatives folder
// (copies of the built-in samples), a hash secret, an SQLite database path and a configuration
// file naming them. Removed at the end.
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

#include "tools/house_ad_server/keyed_hash.h"

namespace HouseAdTesting {

inline constexpr const char* kGameKey = "game-key-0123456789";
inline constexpr const char* kAdminKey = "admin-key-9876543210";

struct ServerFolder {
    std::filesystem::path dir;
    std::filesystem::path creatives;
    nlohmann::json config;

    explicit ServerFolder(const std::string& name, int samples = 3)
        : dir(std::filesystem::temp_directory_path() /
              ("sp_house_ad_" + name + "_" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(dir);
        creatives = dir / "creatives";
        std::filesystem::create_directories(creatives);
        for (int n = 1; n <= samples; ++n) AddSample(n);
        {
            std::ofstream secret(dir / "hash-secret");
            secret << "0123456789abcdef0123456789abcdef";
        }
        ::chmod((dir / "hash-secret").c_str(), 0600);
        config = {
            {"listen", "127.0.0.1:0"},
            {"public_url", "http://127.0.0.1:8750"},
            {"games", {{{"id", "shape-puzzle"}, {"api_key_sha256", Tools::Sha256Hex(kGameKey)}}}},
            {"admin_key_sha256", Tools::Sha256Hex(kAdminKey)},
            {"creatives", creatives.string()},
            {"database", {{"sqlite", (dir / "house-ads.sqlite").string()}}},
            {"hash_secret_file", (dir / "hash-secret").string()},
            {"request_log", {{"path", (dir / "requests.jsonl").string()}}},
        };
    }
    ~ServerFolder() { std::filesystem::remove_all(dir); }

    /// Copies built-in sample n into the creatives folder.
    void AddSample(int n) const {
        const std::string name = "sample-" + std::to_string(n);
        std::filesystem::copy(std::filesystem::path(SP_HOUSE_AD_SAMPLES_DIR) / name,
                              creatives / name, std::filesystem::copy_options::recursive);
    }

    /// Writes the configuration and returns its path.
    std::string WriteConfig() const {
        const auto path = dir / "config.json";
        std::ofstream(path) << config.dump(2);
        return path.string();
    }
};

}  // namespace HouseAdTesting
