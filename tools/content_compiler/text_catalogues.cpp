/*
 * Loads each language into a sorted map from key to text, measures the maps against the English
 * one and writes them out at the end. CompileTexts drives the order: English is read first because
 * both the name check and the other languages depend on it. The checks don't stop at a finding but
 * add it to the shared report, so one run can list many problems, and the report's state then
 * decides whether the maps are written.
 */
#include "tools/content_compiler/text_catalogues.h"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>

#include "tools/content_compiler/catalogue_writer.h"

namespace ContentCompiler {
namespace {

using Texts = std::map<std::string, std::string>;

std::string FileOf(const std::string& language) {
    return "text/" + language + ".json";
}

std::optional<Texts> Read(const std::filesystem::path& root, const std::string& language,
                          ContentReport& report) {
    const std::string file = FileOf(language);
    std::ifstream in(root / file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, malformed text gives a discarded value that is not an object, so
    // a broken file and an absent one end in the same report line.
    const nlohmann::json json = nlohmann::json::parse(text.str(), nullptr, false);
    if (!in || !json.is_object()) {
        report.Fail(file, "missing or not a JSON object");
        return std::nullopt;
    }
    Texts texts;
    for (const auto& [key, value] : json.items()) {
        // A rejected entry stays out of the map, so in another language CheckAgainstEnglish also
        // reports that key as missing if English holds it.
        if (!value.is_string() || value.get<std::string>().empty()) {
            report.Fail(file, "the text \"" + key + "\" has no translation");
            continue;
        }
        texts[key] = value.get<std::string>();
    }
    return texts;
}

void CheckAgainstEnglish(const std::string& language, const Texts& texts, const Texts& english,
                         ContentReport& report) {
    const std::string file = FileOf(language);
    // The placeholder test compares presence in the key with presence in the translation: "{n}
    // stars" translated without {n} gives false != true and fails, as does a translation that adds
    // {n} to a key lacking it.
    for (const auto& [key, value] : english) {
        const auto found = texts.find(key);
        if (found == texts.end()) {
            report.Fail(file, "missing the text \"" + key + "\"");
        } else if ((key.find("{n}") == std::string::npos) !=
                   (found->second.find("{n}") == std::string::npos)) {
            report.Fail(file, "the text \"" + key + "\" must keep its {n}");
        }
    }
    for (const auto& [key, value] : texts) {
        if (!english.count(key)) report.Fail(file, "has a text English lacks: \"" + key + "\"");
    }
}

void CheckNamesAreInEnglish(const SourceCatalogue& source, const Texts& english,
                            ContentReport& report) {
    const auto need = [&](const std::string& name) {
        if (!english.count(name)) report.Fail(FileOf("en"), "missing the name \"" + name + "\"");
    };
    for (const auto& topics : source.modes) {
        for (const SourceTopic& topic : topics) {
            need(topic.title);
            for (const SourcePicture& picture : topic.pictures) need(picture.name);
        }
    }
}

}  // namespace

void CompileTexts(const std::filesystem::path& contentRoot, const SourceCatalogue& source,
                  const std::filesystem::path& outputRoot, ContentReport& report) {
    std::error_code ec;
    if (!std::filesystem::is_directory(contentRoot / "text", ec)) return;  // English only
    const auto english = Read(contentRoot, "en", report);
    if (!english) return;
    CheckNamesAreInEnglish(source, *english, report);
    std::map<std::string, Texts> all{{"en", *english}};
    for (const char* language : kLanguages) {
        // English is already in the map, so its entry in kLanguages is not read twice.
        if (all.count(language)) continue;
        const auto texts = Read(contentRoot, language, report);
        if (!texts) continue;
        CheckAgainstEnglish(language, *texts, *english, report);
        all[language] = *texts;
    }
    if (report.HasErrors()) return;
    for (const auto& [language, texts] : all) {
        // The output is serialised from the checked map, so its keys come out sorted whatever
        // order the source had.
        const nlohmann::json json(texts);
        if (!WriteFileAtomically(outputRoot / FileOf(language), json.dump(1) + "\n")) {
            report.Fail(FileOf(language), "could not be written");
        }
    }
}

}  // namespace ContentCompiler
