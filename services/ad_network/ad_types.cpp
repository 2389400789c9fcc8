/*
 * Builds the text forms of errors, response information, adapter states and ad formats by plain
 * concatenation and lookup, with no shared state.
 */
#include "services/ad_network/ad_types.h"

namespace Services::Ads {

std::string AdError::ToString() const {
    return "Code: " + std::to_string(code) + ", Message: " + message + ", Domain: " + domain;
}

const char* AdapterStateName(AdapterState state) {
    return state == AdapterState::Ready ? "Ready" : "NotReady";
}

std::string ResponseInfo::ToString() const {
    return "{ \"Response ID\": \"" + responseId + "\", \"Mediation Adapter Class Name\": \"" +
           mediationAdapterClassName + "\" }";
}

const char* AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return "banner";
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
        case AdFormat::AppOpen:
            return "app_open";
    }
    // Reached only when format holds a value outside the four enumerators, such as one cast from
    // an integer; it then counts as a banner.
    return "banner";
}

}  // namespace Services::Ads
