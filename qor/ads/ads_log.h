#pragma once
// QOR::Ads::AdsLog: the log lines of the whole ads layer. `AdsManager::Log` and
// `AdsManager::LogError` forward here, so the in-house network's classes can log without
// depending on the front.
// Thread safety: any thread (the engine log is thread-safe).

#include <string_view>

namespace QOR::Ads {

struct AdsLog {
    /// When `enableLog`: "<color=green>Ads log [" + title + "]:</color> " + msg (information).
    static void Log(std::string_view title, std::string_view msg, bool enableLog);
    /// Always: "<color=red>Ads log [" + title + "]:</color> " + msg (error).
    static void LogError(std::string_view title, std::string_view msg);
};

}  // namespace QOR::Ads
