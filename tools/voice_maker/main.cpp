// voice_maker --voices FILE --topics FILE --texts DIR --out DIR --cache DIR
// Speaks the game's picture, topic and mode names into DIR/sounds/voice (see voice_maker.h).

#include <cstdio>
#include <string>

#include "tools/voice_maker/voice_maker.h"

int main(int argc, char** argv) {
    std::string voices, topics, texts, out, cache;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--voices") voices = argv[i + 1];
        if (arg == "--topics") topics = argv[i + 1];
        if (arg == "--texts") texts = argv[i + 1];
        if (arg == "--out") out = argv[i + 1];
        if (arg == "--cache") cache = argv[i + 1];
    }
    if (voices.empty() || topics.empty() || texts.empty() || out.empty() || cache.empty()) {
        std::fprintf(stderr,
                     "usage: voice_maker --voices FILE --topics FILE --texts DIR --out DIR "
                     "--cache DIR\n");
        return 2;
    }
    std::string error;
    auto inputs = VoiceMaker::ReadInputs(voices, topics, &error);
    if (inputs) VoiceMaker::AddTranslations(*inputs, texts);
    if (!inputs || !VoiceMaker::MakeVoices(*inputs, out, cache, &error)) {
        std::fprintf(stderr, "voice_maker: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
