// sound_synth --out DIR: writes the game's clips to DIR/sounds and DIR/sounds/sounds.json.

#include <cstdio>
#include <string>

#include "tools/sound_synth/sound_set.h"

int main(int argc, char** argv) {
    if (argc != 3 || std::string(argv[1]) != "--out") {
        std::fprintf(stderr, "usage: sound_synth --out DIR\n");
        return 2;
    }
    if (SoundSynth::WriteSoundSet(argv[2]).empty()) {
        std::fprintf(stderr, "sound_synth: could not write the clips under %s\n", argv[2]);
        return 1;
    }
    return 0;
}
