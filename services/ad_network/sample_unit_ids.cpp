/*
 * Keeps one fixed table of sample ids per platform and checks whether a given id is in either of
 * them.
 */
#include "services/ad_network/sample_unit_ids.h"

namespace Services::Ads {

const SampleUnitIds& SampleUnitIds::Android() {
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid. The values follow the field order of the struct.
    static const SampleUnitIds ids = {
        "sp-ads-sample~android-app",          "sp-ads-sample/android/banner",
        "sp-ads-sample/android/interstitial", "sp-ads-sample/android/rewarded",
        "sp-ads-sample/android/app-open",     "sp-ads-sample/android/native",
    };
    return ids;
}

const SampleUnitIds& SampleUnitIds::Ios() {
    static const SampleUnitIds ids = {
        "sp-ads-sample~ios-app",          "sp-ads-sample/ios/banner",
        "sp-ads-sample/ios/interstitial", "sp-ads-sample/ios/rewarded",
        "sp-ads-sample/ios/app-open",     "sp-ads-sample/ios/native",
    };
    return ids;
}

bool SampleUnitIds::IsSample(const std::string& unitId) {
    for (const SampleUnitIds* ids : {&Android(), &Ios()}) {
        for (const char* id : {ids->appId, ids->banner, ids->interstitial, ids->rewarded,
                               ids->appOpen, ids->native}) {
            // Compares text, not pointers, and needs the whole id: "sp-ads-sample/ios" alone does
            // not match.
            if (unitId == id) return true;
        }
    }
    return false;
}

}  // namespace Services::Ads
