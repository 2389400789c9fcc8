/*
 * Builds a set of spoken WAV clips from JSON name tables by running espeak-ng and sox as child
 * processes, then lists the clip paths in a JSON manifest. An Inputs value carries the data:
 * ReadInputs fills it, AddTranslations extends it from the English names already there, and
 * MakeVoices consumes it, so they run in that order. For each name MakeVoices calls MakeClip,
 * which runs the two programs only when the cache folder has no matching clip, then copies the
 * cached clip to the output.
 */
#include "tools/voice_maker/voice_maker.h"

#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <vector>

extern char** environ;

namespace VoiceMaker {
namespace {

using Json = nlohmann::json;

// Bump when the way clips are made changes, so cached clips are made again.
constexpr const char* kRecipe = "voice-1: sox silence trim, 44100 Hz 16-bit mono, peak -3.5 dB";
// An argument of sox's gain -n, which scales the clip so that its peak lands here: 10^(-3.5/20) is
// about 0.67 of full scale. kRecipe repeats the figure as text, so change both together; otherwise
// clips cached at the old level are reused.
constexpr const char* kPeakGain = "-3.5";  // the synthesised sounds peak at about -3.5 dBFS

// Parsing with exceptions off turns bad text into a discarded value, so a missing file, broken
// JSON and a top-level array all end in the same error.
std::optional<Json> ReadJson(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    Json json = Json::parse(text.str(), nullptr, false);
    if (!in || json.is_discarded() || !json.is_object()) {
        *error = file.string() + ": not a JSON object";
        return std::nullopt;
    }
    return json;
}

// Runs a program with these arguments (no shell: a name is never read as a command); its exit
// status, or -1 when it could not start.
int Run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    // The pointers borrow the strings in args, which outlive the child's start; the closing null
    // marks the end of the list.
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    // Waiting here means the child has finished with its output file before the caller uses it. A
    // child ended by a signal has no exit status and gives -1.
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The key joins everything that shapes the sound, e.g. kRecipe + "|en|135|65|Owl". Language and
// key are left out, so two names with equal text and voice share one cached clip.
std::string CacheName(const Voice& voice, const std::string& text) {
    const std::string recipe = std::string(kRecipe) + "|" + voice.variant + "|" +
                               std::to_string(voice.speed) + "|" + std::to_string(voice.pitch) +
                               "|" + text;
    std::ostringstream name;
    name << std::hex << std::hash<std::string>{}(recipe) << ".wav";
    return name.str();
}

// The clip of one name, from the cache or spoken now.
bool MakeClip(const Voice& voice, const std::string& text, const std::filesystem::path& cache,
              const std::filesystem::path& clip, std::string* error) {
    const auto cached = cache / CacheName(voice, text);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(cached, ec)) {
        // Both working files sit beside the cached clip, and only a finished one is renamed to its
        // name, so an interrupted run leaves no partial clip to be taken as cached.
        const auto spoken = cached.string() + ".spoken.wav";
        const auto levelled = cached.string() + ".levelled.wav";
        if (Run({"espeak-ng", "-v", voice.variant, "-s", std::to_string(voice.speed), "-p",
                 std::to_string(voice.pitch), "-w", spoken, "--", text}) != 0) {
            *error = "espeak-ng could not speak \"" + text + "\" (is espeak-ng installed?)";
            return false;
        }
        // Silence trimmed at both ends, so the name starts with the tap.
        if (Run({"sox",    spoken,    "-r",      "44100", "-b",   "16",      "-c",      "1",
                 levelled, "silence", "1",       "0.02",  "0.5%", "reverse", "silence", "1",
                 "0.02",   "0.5%",    "reverse", "gain",  "-n",   kPeakGain}) != 0) {
            *error = "sox could not level \"" + text + "\" (is sox installed?)";
            return false;
        }
        std::filesystem::remove(spoken, ec);
        // The rename resets ec, so a failed removal of the spoken file doesn't count as an error.
        std::filesystem::rename(levelled, cached, ec);
        if (ec) {
            *error = "cannot keep " + cached.string() + ": " + ec.message();
            return false;
        }
    }
    std::filesystem::create_directories(clip.parent_path(), ec);
    std::filesystem::copy_file(cached, clip, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) *error = "cannot write " + clip.string() + ": " + ec.message();
    return !ec;
}

}  // namespace

std::optional<Inputs> ReadInputs(const std::filesystem::path& voicesFile,
                                 const std::filesystem::path& topicsFile, std::string* error) {
    const auto voices = ReadJson(voicesFile, error);
    const auto topics = voices ? ReadJson(topicsFile, error) : std::nullopt;
    if (!topics) return std::nullopt;
    Inputs inputs;
    const Json languages = voices->value("languages", Json::object());
    const Json extraNames = voices->value("names", Json::object());
    // Absent fields take defaults: {"pitch": 50} gives voice "en", speed 135, pitch 50.
    for (const auto& [language, voice] : languages.items()) {
        inputs.voices[language] = Voice{voice.value("voice", std::string("en")),
                                        voice.value("speed", 135), voice.value("pitch", 65)};
    }
    for (const auto& [language, names] : extraNames.items()) {
        for (const auto& [key, text] : names.items()) {
            if (text.is_string()) inputs.names[language][key] = text.get<std::string>();
        }
    }
    // The catalogue's own names are the English ones.
    for (const auto& [mode, list] : topics->items()) {
        // Assignment replaces, so a catalogue name overrides an "en" name from the voices file
        // with the same key, and a later duplicate overrides an earlier one.
        for (const Json& topic : list) {
            if (topic.contains("picture") && topic.contains("title")) {
                inputs.names["en"][topic["picture"]] = topic["title"];
            }
            const Json pictures = topic.value("pictures", Json::array());
            for (const Json& picture : pictures) {
                if (picture.contains("sprite") && picture.contains("name")) {
                    inputs.names["en"][picture["sprite"]] = picture["name"];
                }
            }
        }
    }
    return inputs;
}

void AddTranslations(Inputs& inputs, const std::filesystem::path& textsFolder) {
    // This iterator stays valid while languages are added below, because inserting into a std::map
    // doesn't move its other entries.
    const auto english = inputs.names.find("en");
    if (english == inputs.names.end()) return;
    for (const auto& [language, voice] : inputs.voices) {
        if (language == "en") continue;
        std::string ignored;
        const auto texts = ReadJson(textsFolder / (language + ".json"), &ignored);
        // A language without a readable catalogue is no error; it keeps the names it has.
        if (!texts) continue;
        for (const auto& [key, text] : english->second) {
            const auto translated = texts->find(text);
            if (translated != texts->end() && translated->is_string()) {
                // emplace leaves an existing key alone, so a name given in the voices file wins
                // over the translation.
                inputs.names[language].emplace(key, translated->get<std::string>());
            }
        }
    }
}

bool MakeVoices(const Inputs& inputs, const std::filesystem::path& out,
                const std::filesystem::path& cache, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(cache, ec);
    // Made whole each time: a name no longer in the game leaves no clip behind.
    std::filesystem::remove_all(out / "sounds" / "voice", ec);
    Json manifest = Json::object();
    // Names drive the loop: a voice without names makes no clips, while names without a voice stop
    // the run.
    for (const auto& [language, names] : inputs.names) {
        const auto voice = inputs.voices.find(language);
        if (voice == inputs.voices.end()) {
            *error = "no voice for the language \"" + language + "\"";
            return false;
        }
        for (const auto& [key, text] : names) {
            const std::string file =
                "sounds/voice/" + language + "/voice_" + language + "_" + key + ".wav";
            if (!MakeClip(voice->second, text, cache, out / file, error)) return false;
            manifest[language][key] = file;
        }
    }
    const auto path = out / "sounds" / "voice" / "voices.json";
    std::filesystem::create_directories(path.parent_path(), ec);
    // The temporary stream closes at the end of this statement, so the text is flushed before the
    // rename puts it in place.
    std::ofstream(path.string() + ".tmp") << manifest.dump(1) << "\n";
    std::filesystem::rename(path.string() + ".tmp", path, ec);
    if (ec) *error = "cannot write " + path.string() + ": " + ec.message();
    return !ec;
}

}  // namespace VoiceMaker
