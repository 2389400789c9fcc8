#include "qor/pim_ads/ad_get_data.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/io/json_record.h"

namespace QOR::Ads {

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
    const nlohmann::json json = nlohmann::json::parse(body, nullptr, false);
    if (const auto it = json.find("code"); it != json.end()) {
        fresh.code = it->is_string() ? it->get<std::string>() : it->dump();
    }
    if (fresh.ad_count < 0) fresh.ad_count = 0;
    out = std::move(fresh);
    return true;
}

}  // namespace QOR::Ads
