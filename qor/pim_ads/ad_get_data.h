#pragma once
// QOR::Ads::AdsInfor and AdGetData: the ads-info record answered by "ad-get": the server's cap
// on in-house shows and its creatives, in the server's order.
// Thread safety: plain records; any thread.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace QOR::Ads {

/// One creative of the ads-info record.
struct AdsInfor {
    /// Longest title kept (longer ones are cut at a character boundary) and longest address
    /// (a creative with a longer one is dropped), in bytes: what the server sends is stored
    /// and drawn, so it is bounded first.
    static constexpr std::size_t MaxTitleBytes = 200;
    static constexpr std::size_t MaxUrlBytes = 2048;

    int id = 0;
    int ad_game_store_id = 0;
    std::string icon, title, short_, video_url, website, banner, install_url;

    int Id() const { return id; }
    int Ad_game_store_id() const { return ad_game_store_id; }
    const std::string& Icon() const { return icon; }
    const std::string& Title() const { return title; }
    const std::string& Short() const { return short_; }
    const std::string& Video_url() const { return video_url; }
    const std::string& Website() const { return website; }
    const std::string& Banner() const { return banner; }
    const std::string& Install_url() const { return install_url; }

    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("ad_game_store_id", ad_game_store_id);
        v("icon", icon);
        v("title", title);
        v("short", short_);
        v("video_url", video_url);
        v("website", website);
        v("banner", banner);
        v("install_url", install_url);
    }
};

/// The whole answer of "ad-get".
struct AdGetData {
    std::string code;  // the result code as text (a number or a text in the answer)
    int ad_count = 0;
    std::vector<AdsInfor> data;

    const std::string& Code() const { return code; }
    int Ad_count() const { return ad_count; }
    const std::vector<AdsInfor>& Data() const { return data; }

    // "code" is read separately: servers answer it as a number or as a text.
    template <class V>
    void Fields(V& v) {
        v("ad_count", ad_count);
        v("data", data);
    }

    /// Reads an "ad-get" body; false with *error set when it is not a readable ads-info record
    /// (not JSON, a member of the wrong type). A number out of range is left out, a title over
    /// its bound cut, a creative with an address over its bound dropped (each logged).
    static bool Read(const std::string& body, AdGetData& out, std::string* error);
};

/// The first maxBytes of text, cut before a character that would not fit whole (UTF-8).
std::string CutToBytes(std::string_view text, std::size_t maxBytes);

}  // namespace QOR::Ads
