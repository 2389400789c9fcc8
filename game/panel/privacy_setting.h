#pragma once
// PrivacySetting: the data asset "Privacy setting" with the addresses of our privacy page and our
// terms page, which the settings panel's privacy and terms buttons open once a parent has
// answered the question.
//   {"privacyUrl": "https://...", "termsUrl": "https://..."}
// Only http and https addresses are kept. A missing asset, bad JSON or a privacy address of
// another scheme is logged and gives no asset, and the buttons then open nothing; a missing or
// unusable terms address is logged and leaves termsUrl empty, so only the terms button opens
// nothing.
// Thread safety: main thread only.
#include <memory>
#include <string>

class PrivacySetting {
public:
    /// Resource name of the asset.
    static constexpr const char* AssetName = "Privacy setting";

    /// The address of the privacy page.
    std::string privacyUrl;
    /// The address of the terms page (empty when the asset has no usable one).
    std::string termsUrl;

    /// Reads the asset's JSON; null (logged) when it is unusable.
    static std::unique_ptr<PrivacySetting> Parse(const std::string& text);
    /// The asset from the resources (loaded once), or null (logged) when missing or unusable.
    static const PrivacySetting* Load();
};
