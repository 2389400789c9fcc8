// Loading the content catalogue: generated ones of 290, 2,900 and 29,000 pictures (10x, 100x
// and 1000x the build's; five pieces each, spread over topics of fifteen), and the build's real
// catalogue. Aim: 2,900 pictures parsed and registered within 40 ms, and ten times the pictures
// taking no more than ten times as long (each measure fits O(N) with a small RMS). Only JSON is
// read; no texture is decoded, so the time is what start-up pays for the catalogue. Freeing the
// catalogue afterwards is not timed: the game keeps it for the whole session.

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/resources.h"
#include "engine/ui/sprite.h"
#include "game/content/content_catalogue.h"
#include "game/content/picture_template_objects.h"

namespace {

// Returns bare key and value pairs without braces, so a caller can put them beside its own keys,
// as the pieces do, or wrap them alone, as "full" does. Names go in unescaped and must not contain
// quotes or backslashes.
std::string Sprite(const std::string& name, const std::string& folder, int w, int h) {
    return "\"sprite\":\"" + name + "\",\"file\":\"sprites/" + folder + "/" + name +
           ".png\",\"width\":" + std::to_string(w) + ",\"height\":" + std::to_string(h);
}

std::string Picture(int index) {
    const std::string name = "picture_" + std::to_string(index);
    std::string json = "{\"name\":\"Picture " + std::to_string(index) + "\"," +
                       Sprite(name, "pictures", 800, 800) + ",\"full\":{" +
                       Sprite(name + "_full", "pictures", 800, 800) + "},\"children\":[";
    for (int piece = 0; piece < 5; ++piece) {
        if (piece > 0) json += ",";
        // The five pieces step right and down in y from (-80, 100) to (80, -20); piece 2, for
        // example, sits at (0, 40).
        json += "{\"name\":\"piece_" + std::to_string(piece) + "\"," +
                Sprite(name + "_piece_" + std::to_string(piece), "pieces", 240, 200) +
                ",\"x\":" + std::to_string(piece * 40 - 80) +
                ",\"y\":" + std::to_string(100 - piece * 30) + "}";
    }
    return json + "]}";
}

std::string GeneratedCatalogue(int pictures) {
    std::string json = "{\"sbs\":[";
    // Each pass writes one topic, and start / 15 is its number. For 1,000 pictures start runs from
    // 0 to 990, giving 67 topics.
    for (int start = 0; start < pictures; start += 15) {
        if (start > 0) json += ",";
        json += "{\"title\":\"Topic " + std::to_string(start / 15) + "\",\"picture\":{" +
                Sprite("topic_" + std::to_string(start / 15), "topics", 420, 420) +
                "},\"pictures\":[";
        // The upper bound cuts the last topic short: with 1,000 pictures, the one starting at 990
        // holds 10.
        for (int i = start; i < std::min(pictures, start + 15); ++i) {
            if (i > start) json += ",";
            json += Picture(i);
        }
        json += "]}";
    }
    // The mission's pictureFrame repeats the square frame's sprite name; the adjacent literals
    // join into "khung go", so renaming one means changing both.
    json += "],\"hs\":[],\"special\":[],\"squareFrames\":[{" +
            Sprite("khung go", "frames", 1000, 1000) + "}],\"wideFrames\":[{" +
            Sprite("khung go ngang", "frames", 1420, 980) +
            "}],\"missions\":[{\"numberPicture\":0,\"pictureFrame\":\"khung "
            "go\"}],\"backgrounds\":[],\"ui\":[]}";
    return json;
}

void BM_LoadGeneratedCatalogue(benchmark::State& state) {
    const int pictures = static_cast<int>(state.range(0));
    const std::string text = GeneratedCatalogue(pictures);
    for (auto _ : state) {
        auto catalogue = ContentCatalogue::Parse(text, "/content");
        state.PauseTiming();
        if (!catalogue || catalogue->AllPictures().size() != static_cast<std::size_t>(pictures))
            state.SkipWithError("catalogue did not load");
        catalogue.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(pictures);
    state.SetLabel(std::to_string(text.size() / 1024) + " KiB of JSON");
}
BENCHMARK(BM_LoadGeneratedCatalogue)
    ->ArgName("pictures")
    ->Arg(290)
    ->Arg(2900)
    ->Arg(29000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// What start-up adds on top of parsing: file-backed sprites and template builders, no decoding.
void BM_RegisterSpritesAndTemplates(benchmark::State& state) {
    const auto catalogue =
        ContentCatalogue::Parse(GeneratedCatalogue(static_cast<int>(state.range(0))), "/content");
    for (auto _ : state) {
        PictureTemplateObjects::RegisterSprites(*catalogue);
        PictureTemplateObjects::RegisterTemplates(*catalogue);
        state.PauseTiming();
        Engine::SpriteRegistry::Clear();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
    state.SetLabel(std::to_string(catalogue->Sprites().size()) + " sprites");
}
BENCHMARK(BM_RegisterSpritesAndTemplates)
    ->ArgName("pictures")
    ->Arg(290)
    ->Arg(2900)
    ->Arg(29000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

void BM_LoadRealCatalogue(benchmark::State& state) {
    const std::string file = std::string(SP_BINARY_DIR) + "/content/catalogue.json";
    for (auto _ : state) {
        // Unlike the generated case, the load from disk happens inside the timed loop, so the
        // figure includes file access as well as parsing.
        auto catalogue = ContentCatalogue::LoadFile(file);
        if (!catalogue) state.SkipWithError("build the content target first");
        benchmark::DoNotOptimize(catalogue);
    }
}
BENCHMARK(BM_LoadRealCatalogue)->Unit(benchmark::kMillisecond);

}  // namespace
