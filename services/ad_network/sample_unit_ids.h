#pragma once
// The stand-in network's published sample ids: an application id and one unit id per format
// and platform. They serve clearly marked test creatives ("Test Ad"); like any unit they follow
// the settings' fill, latency and errors.
// Thread safety: constants; any thread.

#include <string>

namespace Services::Ads {

struct SampleUnitIds {
    const char* appId;
    const char* banner;
    const char* interstitial;
    const char* rewarded;
    const char* appOpen;
    const char* native;

    /// Sample ids for Android builds.
    static const SampleUnitIds& Android();
    /// Sample ids for iOS builds.
    static const SampleUnitIds& Ios();
    /// Whether unitId is one of the sample ids of either platform.
    static bool IsSample(const std::string& unitId);
};

}  // namespace Services::Ads
