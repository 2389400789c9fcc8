/*
 * Turns the body of an ads-info answer into a record whose texts are bounded. Read maps the JSON
 * into a fresh record, takes the code from a second parse, raises a negative count to 0 and lets
 * BoundTexts cut or drop what is too long. The caller's record is assigned at the very end, so
 * after a failure it still holds what it held before.
 */
#include "qor/pim_ads/ad_get_data.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/io/json_record.h"

namespace QOR::Ads {
namespace {

constexpr std::size_t kMaxCodeBytes = 64;

// The name of an address of the creative that is over its bound, or null.
const char* OverlongAddress(const AdsInfor& creative) {
    const std::pair<const char*, const std::string*> addresses[] = {
        {"icon", &creative.icon},
        {"banner", &creative.banner},
        {"video_url", &creative.video_url},
        {"install_url", &creative.install_url},
    };
    // The first address over the bound, in the order above, is the one named in the log. Exactly
    // 2048 bytes pass; 2049 do not.
    for (const auto& [name, text] : addresses) {
        if (text->size() > AdsInfor::MaxUrlBytes) return name;
    }
    return nullptr;
}

void BoundTexts(AdGetData& record) {
    record.code = CutToBytes(record.code, kMaxCodeBytes);
    std::vector<AdsInfor> kept;
    // The index counts positions before anything is dropped here, so the numbers in the log do not
    // shift after a dropped creative.
    for (std::size_t i = 0; i < record.data.size(); ++i) {
        AdsInfor& creative = record.data[i];
        const std::string which = "Ads infor: creative " + std::to_string(i);
        if (const char* name = OverlongAddress(creative)) {
            Engine::Log::Warning(which + " dropped: its " + name + " address is over " +
                                 std::to_string(AdsInfor::MaxUrlBytes) + " bytes");
            continue;
        }
        if (creative.title.size() > AdsInfor::MaxTitleBytes) {
            Engine::Log::Warning(which + ": a title of " + std::to_string(creative.title.size()) +
                                 " bytes is cut to " + std::to_string(AdsInfor::MaxTitleBytes));
            creative.title = CutToBytes(creative.title, AdsInfor::MaxTitleBytes);
        }
        // Not used by the game: an overlong one is not worth keeping.
        for (std::string* unused : {&creative.short_, &creative.website}) {
            if (unused->size() > AdsInfor::MaxUrlBytes) unused->clear();
        }
        kept.push_back(std::move(creative));
    }
    record.data = std::move(kept);
}

}  // namespace

std::string CutToBytes(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    // text[keep] is the first byte left out. While it is a UTF-8 continuation byte, the cut would
    // split a character, so it moves back: "aé" is 3 bytes, and a limit of 2 moves keep from 2 to
    // 1, leaving "a".
    std::size_t keep = maxBytes;
    while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) --keep;
    return std::string(text.substr(0, keep));
}

bool AdGetData::Read(const std::string& body, AdGetData& out, std::string* error) {
    AdGetData fresh;
    const Engine::JsonStatus status = Engine::FromJson(body, fresh);
    if (!status) {
        if (error) *error = status.Error();
        return false;
    }
    for (const std::string& skipped : status.Skipped()) {
        Engine::Log::Warning("Ads infor: " + skipped);
    }
    // The false argument makes the parser return a discarded value instead of throwing.
    const nlohmann::json json = nlohmann::json::parse(body, nullptr, false);
    if (const auto it = json.find("code"); it != json.end()) {
        // A number such as 200 becomes "200" through dump(). A text is taken with get, since
        // dump() would put quotes around it.
        fresh.code = it->is_string() ? it->get<std::string>() : it->dump();
    }
    if (fresh.ad_count < 0) fresh.ad_count = 0;
    BoundTexts(fresh);
    out = std::move(fresh);
    return true;
}

}  // namespace QOR::Ads
