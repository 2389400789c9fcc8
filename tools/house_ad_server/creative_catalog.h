#pragma once
// The creatives the server hands out, read from a folder: one sub-folder per creative with a
// "manifest.json" and its media. A creative whose manifest or media do not check out is
// refused with a line saying why; the others are served. Reloaded as a whole (SIGHUP) and
// swapped in at once, so requests in flight keep the set they started with.
// Thread safety: LoadCreativeCatalog on any thread; a loaded catalog is immutable.
//
// manifest.json:
//   {"id": 1, "title": "Sample Game 1",
//    "install": {"android": "https://...", "ios": "https://...", "default": "https://..."},
//    "icon": "icon.png", "banner": "banner.png", "video": "video.mp4",
//    "weight": 1, "countries": ["US", "VN"],
//    "short": "...", "website": "https://...", "game_store_id": 1001}
// "install" needs at least one of "android", "ios", "web", "default"; an address is an https
// URL, an http URL of a loopback host, or a path from the public base URL ("/install/1").
// "weight" (default 1) and "countries" (ISO codes; absent = everywhere) steer "ad-get".

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Tools {

/// One creative, checked, with its media in memory.
struct Creative {
    int id = 0;
    std::string folder;  // the sub-folder's name
    std::string title;
    std::string shortText;
    std::string website;
    int gameStoreId = 0;
    std::map<std::string, std::string> install;  // platform -> address (maybe a "/..." path)
    int weight = 1;
    std::vector<std::string> countries;  // empty: everywhere
    std::shared_ptr<const std::string> icon, banner, video;

    /// The install address for a platform ("android", "ios", "web"), else "default", else any.
    std::string InstallFor(const std::string& platform) const;
    /// Whether it may be shown in the country ("" or "Unknow" only when it has no list).
    bool ServesCountry(const std::string& countryCode) const;
};

/// The creatives of one load, ordered by id, and the lines of those refused.
struct CreativeCatalog {
    std::vector<Creative> creatives;
    std::vector<std::string> refused;  // "creative <folder>: <why>"

    /// The creative with this id, or null.
    const Creative* Find(int id) const;
};

/// Reads every sub-folder of the folder. A missing folder gives an empty catalog and a line.
CreativeCatalog LoadCreativeCatalog(const std::string& folder);

}  // namespace Tools
