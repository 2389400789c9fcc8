/*
 * Reads two page addresses from a JSON asset. Load registers Parse with the resource system and
 * then asks for the asset by name; Parse checks the addresses before it hands out an instance, so
 * a non-null result has an openable privacyUrl, while termsUrl may be empty.
 */
#include "game/panel/privacy_setting.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/io/url_opener.h"

std::unique_ptr<PrivacySetting> PrivacySetting::Parse(const std::string& text) {
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    const auto url = json.is_object() ? json.find("privacyUrl") : json.end();
    // Text that fails to parse gives a discarded value instead of an exception, and is_object()
    // rejects that too. The order matters: `url` is dereferenced only once it is known not to be
    // the end position.
    if (!json.is_object() || url == json.end() || !url->is_string()) {
        Engine::Log::Error(std::string("PrivacySetting: \"") + AssetName +
                           "\" has no privacyUrl text");
        return nullptr;
    }
    auto setting = std::make_unique<PrivacySetting>();
    setting->privacyUrl = url->get<std::string>();
    if (!Engine::UrlOpener::IsOpenable(setting->privacyUrl)) {
        Engine::Log::Error("PrivacySetting: privacyUrl is not an http or https address");
        return nullptr;
    }
    const auto terms = json.find("termsUrl");
    if (terms != json.end() && terms->is_string() &&
        Engine::UrlOpener::IsOpenable(terms->get<std::string>())) {
        setting->termsUrl = terms->get<std::string>();
    } else {
        Engine::Log::Error("PrivacySetting: termsUrl is missing or not an http or https address");
    }
    return setting;
}

const PrivacySetting* PrivacySetting::Load() {
    // A static initialiser runs once, so the first call registers the loader before the lookup
    // below needs it.
    static const bool registered = [] {
        Engine::Resources::RegisterLoader<PrivacySetting>(&PrivacySetting::Parse);
        return true;
    }();
    (void)registered;
    const PrivacySetting* setting = Engine::Resources::Load<PrivacySetting>(AssetName);
    if (!setting)
        Engine::Log::Error(std::string("PrivacySetting: no usable \"") + AssetName + "\"");
    return setting;
}
