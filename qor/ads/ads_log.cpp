/*
 * Builds each line as a single string and passes it to the engine log at the matching level.
 */
#include "qor/ads/ads_log.h"

#include <string>

#include "engine/core/log.h"

namespace QOR::Ads {

void AdsLog::Log(std::string_view title, std::string_view msg, bool enableLog) {
    // Leaves before the string is built, so a disabled line costs no formatting.
    if (!enableLog) return;
    std::string line = "<color=green>Ads log [";
    line.append(title).append("]:</color> ").append(msg);
    Engine::Log::Info(line);
}

void AdsLog::LogError(std::string_view title, std::string_view msg) {
    std::string line = "<color=red>Ads log [";
    line.append(title).append("]:</color> ").append(msg);
    Engine::Log::Error(line);
}

}  // namespace QOR::Ads
