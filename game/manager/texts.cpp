/*
 * Keeps the current language and its catalogue in one process-wide State and translates by looking
 * up the English text. SetLanguage replaces the language and catalogue together, and both forms of
 * Tr read them. Before the first SetLanguage the catalogue is empty, so Tr returns its argument.
 * The locale functions only work out a language code and change nothing.
 */
#include "game/manager/texts.h"

#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace {

// Each code is also the name of a catalogue under "text/" and is compared with the start of a
// locale name, in exact case.
constexpr const char* kLanguages[] = {"en", "fr", "de", "es", "vi"};

struct State {
    std::string language = "en";
    // std::less<> allows a lookup by string_view without building a string for every text shown.
    std::map<std::string, std::string, std::less<>> texts;  // English -> current language
    std::set<std::string, std::less<>> missing;             // logged already
};

// One per process: the game's language and its texts.
State& TheState() {
    static State state;
    return state;
}

// Returns an empty map when the catalogue cannot be read, which makes Tr fall back to English for
// every text.
std::map<std::string, std::string, std::less<>> ReadCatalogue(const std::string& language) {
    std::map<std::string, std::string, std::less<>> texts;
    const auto text = Engine::Resources::LoadText("text/" + language);
    const auto json = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!json.is_object()) {
        Engine::Log::Warning("Texts: no catalogue for \"" + language + "\"; texts are in English");
        return texts;
    }
    for (const auto& [english, translated] : json.items()) {
        // An entry that is not a string is left out, so Tr treats it as missing.
        if (translated.is_string()) texts[english] = translated.get<std::string>();
    }
    return texts;
}

}  // namespace

std::span<const char* const> Texts::Languages() {
    return kLanguages;
}

bool Texts::IsSupported(std::string_view language) {
    for (const char* known : kLanguages) {
        if (language == known) return true;
    }
    return false;
}

// Cuts at the first separator: "de@euro" gives "de", "vi" has none and is taken whole, and "pt_BR"
// gives "pt", which is not supported and so returns empty.
std::string Texts::LanguageOfLocale(std::string_view locale) {
    const std::string language(locale.substr(0, locale.find_first_of("_.@-")));
    return IsSupported(language) ? language : std::string();
}

std::string Texts::SystemLanguage() {
    // The first variable set decides, as the C library's own lookup does.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // A variable set to an empty value counts as not set.
        if (!value || !*value) continue;
        const std::string language = LanguageOfLocale(value);
        // An unsupported language ends the search too: LC_ALL=pt_BR with LANG=fr_FR gives "en",
        // not "fr".
        return language.empty() ? "en" : language;
    }
    return "en";
}

void Texts::SetLanguage(std::string_view language) {
    State& state = TheState();
    state.language = IsSupported(language) ? std::string(language) : "en";
    if (!IsSupported(language)) {
        Engine::Log::Warning("Texts: the game has no \"" + std::string(language) +
                             "\"; texts are in English");
    }
    // Reads by state.language, not by the argument, so an unsupported request loads the English
    // catalogue.
    state.texts = ReadCatalogue(state.language);
    // Texts logged as missing in the previous language may be missing in the new one too and must
    // be logged again.
    state.missing.clear();
    Engine::Log::Info("Texts: shown in " + state.language);
}

const std::string& Texts::Language() {
    return TheState().language;
}

std::string Texts::Tr(std::string_view english) {
    State& state = TheState();
    if (const auto found = state.texts.find(english); found != state.texts.end()) {
        return found->second;
    }
    // In English a text without an entry is normal and is not logged.
    if (state.language != "en" && state.missing.insert(std::string(english)).second) {
        Engine::Log::Info("Texts: \"" + std::string(english) + "\" has no " + state.language +
                          " text; it is shown in English");
    }
    return std::string(english);
}

std::string Texts::Tr(std::string_view english, int n) {
    // Translated before the number goes in, so the lookup key keeps its "{n}" and each language
    // can place it freely: "{n} left" with 5 becomes "5 left". Only the first "{n}" is replaced.
    std::string text = Tr(english);
    if (const auto at = text.find("{n}"); at != std::string::npos) {
        text.replace(at, 3, std::to_string(n));
    }
    return text;
}
