#pragma once
// Texts: the words the game shows, in the language of the child's family. The catalogues are
// "text/<language>.json" in the content folder, each an object from the English text to its
// translation (the content compiler checks that every language has every text). Code asks for
// a text by its English words: Tr("Settings"). A text no catalogue has is shown in English (and
// logged once); a language without a catalogue falls back to English.
// The language is chosen before the game scene is built: the one a grown-up chose, else the
// system's (LC_ALL, LC_MESSAGES, LANG), else English.
// Thread safety: main thread only.

#include <span>
#include <string>
#include <string_view>

class Texts {
public:
    /// The languages the game is translated into.
    static std::span<const char* const> Languages();
    /// Whether the game is translated into this language.
    static bool IsSupported(std::string_view language);
    /// The supported language of a locale ("fr_CA.UTF-8" -> "fr"), or empty.
    static std::string LanguageOfLocale(std::string_view locale);
    /// The supported language the system's locale variables name, or "en".
    static std::string SystemLanguage();

    /// Shows texts in this language from now on (reads its catalogue); an unsupported one
    /// falls back to English, logged.
    static void SetLanguage(std::string_view language);
    /// The language texts are shown in.
    static const std::string& Language();

    /// The text in the current language.
    static std::string Tr(std::string_view english);
    /// The text with "{n}" replaced by the number.
    static std::string Tr(std::string_view english, int n);
};
