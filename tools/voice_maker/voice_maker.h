#pragma once
// The spoken names of the game: every picture, topic and mode name is spoken at build time by
// espeak-ng in a friendly voice (per language: a voice variant, a speed and a pitch), then
// trimmed of its silences, resampled to the game's 44.1 kHz and levelled by sox to the peak of
// the game's other sounds. Clips are cached by a hash of everything that shapes them, so an
// unchanged name is not spoken again.
// Thread safety: build-time tool, single thread.

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace VoiceMaker {

/// How one language is spoken.
struct Voice {
    std::string variant;  // espeak-ng's -v, e.g. "en-us+f4"
    int speed = 135;      // words a minute
    int pitch = 65;       // 0 to 99
};

/// Every name to speak: language -> key -> text.
using Names = std::map<std::string, std::map<std::string, std::string>>;

struct Inputs {
    std::map<std::string, Voice> voices;  // language -> voice
    Names names;
};

/// The voices and extra names of `voicesFile` with the topic and picture names of the catalogue
/// (spoken in every language of the voices file that names them, English from the catalogue);
/// empty with *error set when a file does not read.
std::optional<Inputs> ReadInputs(const std::filesystem::path& voicesFile,
                                 const std::filesystem::path& topicsFile, std::string* error);

/// Adds, for every language with a voice, the names of English whose text its catalogue
/// (textsFolder/<language>.json, English text -> translation) translates.
void AddTranslations(Inputs& inputs, const std::filesystem::path& textsFolder);

/// Speaks every name into out/sounds/voice/<language>/voice_<language>_<key>.wav and writes the
/// manifest out/sounds/voice/voices.json ({"en": {"owl": "sounds/voice/en/voice_en_owl.wav"}});
/// false with *error on the first clip that cannot be made.
bool MakeVoices(const Inputs& inputs, const std::filesystem::path& out,
                const std::filesystem::path& cache, std::string* error);

}  // namespace VoiceMaker
