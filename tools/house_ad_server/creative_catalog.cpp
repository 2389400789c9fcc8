/*
 * Turns a folder tree into a catalog of checked creatives held in memory. Each sub-folder goes
 * through ReadCreative, whose helpers check one manifest field or media file at a time and throw a
 * Refusal at the first problem. The loader catches it per folder and turns it into a line of text,
 * so one bad creative does not stop the rest. The finished list is sorted by id, which the lookup
 * by id depends on.
 */
#include "tools/house_ad_server/creative_catalog.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "tools/house_ad_server/media_check.h"
#include "tools/house_ad_server/web_address.h"

namespace Tools {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

constexpr int kMaxId = 999999;  // the media routes take up to six digits
constexpr size_t kMaxTitle = 200;
constexpr size_t kMaxText = 2000;

// A key that ReadCreative starts to read must be added here as well, or manifests that use it are
// refused as having an unknown field.
const std::set<std::string> kManifestKeys = {"id",     "title",   "install",      "icon",
                                             "banner", "video",   "weight",       "countries",
                                             "short",  "website", "game_store_id"};
const std::set<std::string> kPlatforms = {"android", "ios", "web", "default"};

struct MediumKind {
    const char* key;
    std::uintmax_t maxBytes;
    bool video;
};
// ReadCreative picks these by position, so the order icon, banner, video must stay. Sizes are in
// bytes: 2u << 20 is 2097152, which is 2 MiB.
const MediumKind kMedia[] = {
    {"icon", 2u << 20, false},
    {"banner", 8u << 20, false},
    {"video", 100u << 20, true},
};

// Thrown inside this file only, to refuse one creative with the reason.
struct Refusal {
    std::string why;
};

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// An optional field may be absent or empty, and both give ""; a required one may be neither. The
// length is counted in bytes, so a title in a non-Latin script reaches the limit with fewer
// characters.
std::string Text(const json& manifest, const char* key, size_t maxLength, bool required) {
    const auto found = manifest.find(key);
    if (found == manifest.end()) {
        if (required) throw Refusal{std::string("\"") + key + "\" is missing"};
        return "";
    }
    if (!found->is_string()) throw Refusal{std::string("\"") + key + "\" is not text"};
    const std::string value = found->get<std::string>();
    if (required && value.empty()) throw Refusal{std::string("\"") + key + "\" is empty"};
    if (value.size() > maxLength) {
        throw Refusal{std::string("\"") + key + "\" is longer than " + std::to_string(maxLength)};
    }
    return value;
}

// The fallback is returned without a range check, so a caller can pass a value outside the range
// to recognise an absent field. A number written as 1.0 is refused, since JSON parsing makes it a
// floating-point value.
long long Integer(const json& manifest, const char* key, long long min, long long max,
                  long long fallback) {
    const auto found = manifest.find(key);
    if (found == manifest.end()) return fallback;
    if (!found->is_number_integer() || found->get<long long>() < min ||
        found->get<long long>() > max) {
        throw Refusal{std::string("\"") + key + "\" must be a whole number from " +
                      std::to_string(min) + " to " + std::to_string(max)};
    }
    return found->get<long long>();
}

// One bad entry refuses the whole creative, even when its other platforms have good addresses.
std::map<std::string, std::string> InstallAddresses(const json& manifest) {
    const auto found = manifest.find("install");
    if (found == manifest.end() || !found->is_object() || found->empty()) {
        throw Refusal{"\"install\" must name at least one of android, ios, web, default"};
    }
    std::map<std::string, std::string> install;
    for (const auto& [platform, address] : found->items()) {
        if (kPlatforms.count(platform) == 0) {
            throw Refusal{"\"install\" has an unknown platform \"" + platform + "\""};
        }
        const std::string text = address.is_string() ? address.get<std::string>() : "";
        const std::string problem = CheckServedAddress(text);
        if (!problem.empty()) throw Refusal{"install address for " + platform + ": " + problem};
        install[platform] = text;
    }
    return install;
}

// An absent list and an empty one both give an empty result, which ServesCountry reads as
// everywhere. Codes must be two capital letters, so "us" is refused rather than stored in a form
// that would not match "US".
std::vector<std::string> Countries(const json& manifest) {
    const auto found = manifest.find("countries");
    if (found == manifest.end()) return {};
    if (!found->is_array()) throw Refusal{"\"countries\" must be a list of country codes"};
    std::vector<std::string> countries;
    for (const json& code : *found) {
        const std::string text = code.is_string() ? code.get<std::string>() : "";
        const bool valid = text.size() == 2 && std::all_of(text.begin(), text.end(), [](char c) {
                               return c >= 'A' && c <= 'Z';
                           });
        if (!valid)
            throw Refusal{"\"countries\" holds \"" + code.dump() + "\", not a code like US"};
        countries.push_back(text);
    }
    return countries;
}

// The checks run from cheap to costly: the name, the file's presence, its size, then decoding. The
// bytes are loaded into memory only after all of them pass, so an oversized file is neither
// decoded nor read whole.
std::shared_ptr<const std::string> Medium(const json& manifest, const fs::path& folder,
                                          const MediumKind& kind) {
    const std::string name = Text(manifest, kind.key, 255, true);
    // The name is joined to the folder below, so a slash or a dot name could lead out of it.
    if (name.find('/') != std::string::npos || name == "." || name == "..") {
        throw Refusal{std::string(kind.key) + " \"" + name + "\" must be a file of the folder"};
    }
    const fs::path path = folder / name;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        throw Refusal{std::string(kind.key) + " " + name + " is missing"};
    }
    // When the size cannot be read, file_size returns the largest possible value, so the file is
    // refused here as well.
    if (fs::file_size(path, ec) > kind.maxBytes) {
        throw Refusal{std::string(kind.key) + " " + name + " is over " +
                      std::to_string(kind.maxBytes >> 20) + " MiB"};
    }
    const std::string problem = kind.video ? CheckVideo(path.string()) : CheckPng(path.string());
    if (!problem.empty()) {
        throw Refusal{std::string(kind.key) + " " + name + " does not decode: " + problem};
    }
    return std::make_shared<const std::string>(ReadAll(path));
}

Creative ReadCreative(const fs::path& folder) {
    const fs::path manifestPath = folder / "manifest.json";
    std::error_code ec;
    if (!fs::is_regular_file(manifestPath, ec)) throw Refusal{"no manifest.json"};
    // With exceptions switched off, broken JSON gives a discarded value. That is not an object, so
    // the next check refuses it too.
    const json manifest = json::parse(ReadAll(manifestPath), nullptr, false);
    if (!manifest.is_object()) throw Refusal{"manifest.json is not a JSON object"};
    // A misspelt optional key would otherwise pass unnoticed: with "wieght" the creative would
    // quietly get the default weight of 1.
    for (const auto& [key, value] : manifest.items()) {
        if (kManifestKeys.count(key) == 0) throw Refusal{"unknown field \"" + key + "\""};
    }
    Creative c;
    c.folder = folder.filename().string();
    // The allowed range starts at 1, so a result of 0 can only mean that the field is absent.
    c.id = static_cast<int>(Integer(manifest, "id", 1, kMaxId, 0));
    if (c.id == 0) throw Refusal{"\"id\" is missing"};
    c.title = Text(manifest, "title", kMaxTitle, true);
    c.shortText = Text(manifest, "short", kMaxText, false);
    c.website = Text(manifest, "website", kMaxText, false);
    if (!c.website.empty() && !CheckServedAddress(c.website).empty()) {
        throw Refusal{"website: " + CheckServedAddress(c.website)};
    }
    c.gameStoreId = static_cast<int>(Integer(manifest, "game_store_id", 0, 2147483647, 0));
    c.install = InstallAddresses(manifest);
    c.weight = static_cast<int>(Integer(manifest, "weight", 0, 1000000, 1));
    c.countries = Countries(manifest);
    c.icon = Medium(manifest, folder, kMedia[0]);
    c.banner = Medium(manifest, folder, kMedia[1]);
    c.video = Medium(manifest, folder, kMedia[2]);
    return c;
}

}  // namespace

// The exact platform wins, then "default", then the first entry in key order. With only "android"
// and "ios" listed, a request for "web" gets the android address.
std::string Creative::InstallFor(const std::string& platform) const {
    for (const std::string& key : {platform, std::string("default")}) {
        if (const auto found = install.find(key); found != install.end()) return found->second;
    }
    return install.empty() ? "" : install.begin()->second;
}

// The comparison is exact, so the caller must pass the code in capitals.
bool Creative::ServesCountry(const std::string& countryCode) const {
    return countries.empty() ||
           std::find(countries.begin(), countries.end(), countryCode) != countries.end();
}

// The binary search needs creatives sorted by id. With ids 1, 3 and 7, a search for 4 lands on 7,
// and the comparison of ids turns that into null. The pointer leads into the vector, so it is
// valid only while the catalog lives and its list is unchanged.
const Creative* CreativeCatalog::Find(int id) const {
    const auto found = std::lower_bound(creatives.begin(), creatives.end(), id,
                                        [](const Creative& c, int want) { return c.id < want; });
    return found != creatives.end() && found->id == id ? &*found : nullptr;
}

CreativeCatalog LoadCreativeCatalog(const std::string& folder) {
    CreativeCatalog catalog;
    std::error_code ec;
    std::vector<fs::path> folders;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.is_directory(ec)) folders.push_back(entry.path());
    }
    if (ec) {
        catalog.refused.push_back("creatives folder " + folder + ": " + ec.message());
        return catalog;
    }
    // Directory order is unspecified. Sorting makes the outcome repeatable: when two folders claim
    // the same id, the one first in path order keeps it.
    std::sort(folders.begin(), folders.end());
    std::set<int> ids;
    for (const fs::path& path : folders) {
        try {
            Creative creative = ReadCreative(path);
            // The id is claimed only after the whole creative has passed its checks, so a refused
            // folder does not block another one with the same id.
            if (!ids.insert(creative.id).second) {
                throw Refusal{"id " + std::to_string(creative.id) + " is taken by another"};
            }
            catalog.creatives.push_back(std::move(creative));
        } catch (const Refusal& refusal) {
            catalog.refused.push_back("creative " + path.filename().string() + ": " + refusal.why);
        }
    }
    // Folder order is not id order, and Find needs the latter.
    std::sort(catalog.creatives.begin(), catalog.creatives.end(),
              [](const Creative& a, const Creative& b) { return a.id < b.id; });
    return catalog;
}

}  // namespace Tools
