// 1920x1080 frames in the engine's software renderer (the headless backend's). BM_SoftwareFrame is the heavy case: a
// background, 299 sprites of 90 to 170 pixels (a tenth of them turned, all alpha-blended, drawn
// scaled, about 2.4 screens of overdraw) and 20 texts. Texts are rasterised once, as the UI
// caches them; BM_SoftwareFrameRasterisingTexts measures the worst case of all 20 changing.
// BM_SdlSoftwareRenderer* draw the same frames through SDL2's own software renderer
// (SDL_CreateSoftwareRenderer on a 1920x1080 surface), the reference the frames are held to:
// every sprite changing size within 0.25x of SDL's time, the steady frame on one thread within
// 0.1x.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/backend/headless/headless_backend.h"
#include "engine/backend/software/argb_blit.h"
#include "engine/backend/software/scaled_copies.h"
#include "engine/backend/software/software_render_device.h"
#include "engine/media/draw_list.h"
#include "engine/media/texture.h"

namespace Engine {
namespace {

constexpr int kSprites = 300;
constexpr int kTexts = 20;

// A round piece with soft alpha edges, like a puzzle piece sprite.
std::shared_ptr<Texture> PieceTexture(int size, Color tint) {
    auto texture = std::make_shared<Texture>(size, size);
    auto pixels = texture->MutablePixels();
    const float r = size / 2.0f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
            const float alpha = std::clamp((1.0f - d) * 8.0f, 0.0f, 1.0f);
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * size + x) * 4];
            p[0] = static_cast<std::uint8_t>(tint.r * 255 * (0.6f + 0.4f * (1 - d)));
            p[1] = static_cast<std::uint8_t>(tint.g * 255);
            p[2] = static_cast<std::uint8_t>(tint.b * 255);
            p[3] = static_cast<std::uint8_t>(alpha * 255);
        }
    }
    texture->MarkChanged();
    return texture;
}

std::array<Vector2, 4> Rotated(Rect rect, float degrees) {
    const Vector2 c = rect.center();
    const float a = degrees * 3.14159265f / 180, h = rect.width / 2, v = rect.height / 2;
    const Vector2 local[4] = {{-h, -v}, {h, -v}, {h, v}, {-h, v}};
    std::array<Vector2, 4> out;
    for (int i = 0; i < 4; ++i) {
        out[i] = {c.x + local[i].x * std::cos(a) - local[i].y * std::sin(a),
                  c.y + local[i].x * std::sin(a) + local[i].y * std::cos(a)};
    }
    return out;
}

struct Scene {
    HeadlessBackend backend;
    std::shared_ptr<Texture> background;
    std::vector<std::shared_ptr<Texture>> pieces;
    std::vector<std::unique_ptr<Texture>> texts;
    std::vector<std::string> words;
    DrawList list;
    float scaledBy = 1.0f;  // the sprites' scale in RebuildScaled

    Scene() {
        BackendOptions options;
        options.headless = true;
        if (!backend.Init(options)) return;
        background = std::make_shared<Texture>(480, 270);
        background->Fill(Color(0.6f, 0.85f, 1.0f));
        for (int i = 0; i < 10; ++i) {
            pieces.push_back(PieceTexture(128, Color(0.1f * i, 0.5f, 1.0f - 0.1f * i)));
        }
        TextStyle style;
        style.pixelSize = 40;
        for (int i = 0; i < kTexts; ++i) {
            words.push_back("Picture " + std::to_string(i + 1) + " of the forest");
            texts.push_back(std::make_unique<Texture>(1, 1));
            backend.Text().Render(words.back(), style, *texts.back());
        }
        BuildList();
    }

    // Sprites at random places and sizes (times `scale`), every tenth one turned.
    void BuildList(float scale = 1.0f) {
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> x(0, 1800), y(0, 960), size(90, 170);
        list.Reserve(kSprites + kTexts);
        list.AddTexturedRect(background.get(), {0, 0, 1920, 1080});
        for (int i = 1; i < kSprites; ++i) {
            DrawCommand command;
            command.texture = pieces[i % pieces.size()].get();
            const float s = size(rng) * scale;
            const Rect rect{x(rng), y(rng), s, s};
            if (i % 10 == 0)
                command.corners = Rotated(rect, 15.0f + i);
            else
                command.SetRect(rect);
            command.color = Color(1, 1, 1, i % 7 == 0 ? 0.6f : 1.0f);
            list.Add(command);
        }
        for (int i = 0; i < kTexts; ++i) {
            const Texture& t = *texts[i];
            list.AddTexturedRect(texts[i].get(),
                                 {60.0f + (i % 4) * 460, 80.0f + (i / 4) * 190,
                                  static_cast<float>(t.Width()), static_cast<float>(t.Height())},
                                 Color(0.2f, 0.1f, 0.05f));
        }
    }

    // The sprite and text commands of the list, as SDL2's software renderer draws them.
    struct SdlReference {
        SDL_Surface* surface = nullptr;
        SDL_Renderer* renderer = nullptr;
        std::vector<std::pair<const Texture*, SDL_Texture*>> textures;

        explicit SdlReference(const Scene& scene) {
            surface = SDL_CreateRGBSurfaceWithFormat(0, 1920, 1080, 32, SDL_PIXELFORMAT_ARGB8888);
            renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
            if (!renderer) return;
            Add(*scene.background);
            for (const auto& piece : scene.pieces) Add(*piece);
            for (const auto& text : scene.texts) Add(*text);
        }
        ~SdlReference() {
            for (auto& [texture, sdl] : textures) SDL_DestroyTexture(sdl);
            if (renderer) SDL_DestroyRenderer(renderer);
            if (surface) SDL_FreeSurface(surface);
        }
        SdlReference(const SdlReference&) = delete;
        SdlReference& operator=(const SdlReference&) = delete;

        void Add(const Texture& texture) {
            SDL_Texture* sdl =
                SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                  texture.Width(), texture.Height());
            std::vector<std::uint8_t> argb(texture.Pixels().size());
            SDL_ConvertPixels(texture.Width(), texture.Height(), SDL_PIXELFORMAT_RGBA32,
                              texture.Pixels().data(), texture.Width() * 4,
                              SDL_PIXELFORMAT_ARGB8888, argb.data(), texture.Width() * 4);
            SDL_UpdateTexture(sdl, nullptr, argb.data(), texture.Width() * 4);
            SDL_SetTextureBlendMode(sdl, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(sdl, SDL_ScaleModeLinear);
            textures.emplace_back(&texture, sdl);
        }
        SDL_Texture* Of(const Texture* texture) const {
            for (const auto& [t, sdl] : textures) {
                if (t == texture) return sdl;
            }
            return nullptr;
        }
        // The list's quads as SDL rectangles: the centre, the size and the turn of each.
        void Draw(const DrawList& list) {
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
            for (const DrawCommand& c : list.Commands()) {
                SDL_Texture* texture = Of(c.texture);
                if (!texture) continue;
                const Vector2 across = c.corners[1] - c.corners[0],
                              up = c.corners[3] - c.corners[0];
                const float w = across.Magnitude(), h = up.Magnitude();
                const Vector2 centre = (c.corners[0] + c.corners[2]) * 0.5f;
                const SDL_FRect dst{centre.x - w / 2, 1080 - centre.y - h / 2, w, h};
                const float degrees = std::atan2(across.y, across.x) * 180.0f / 3.14159265f;
                SDL_SetTextureColorMod(texture, static_cast<Uint8>(c.color.r * 255),
                                       static_cast<Uint8>(c.color.g * 255),
                                       static_cast<Uint8>(c.color.b * 255));
                SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(c.color.a * 255));
                if (std::fabs(degrees) > 0.01f) {
                    SDL_RenderCopyExF(renderer, texture, nullptr, &dst, -degrees, nullptr,
                                      SDL_FLIP_NONE);
                } else {
                    SDL_RenderCopyF(renderer, texture, nullptr, &dst);
                }
            }
            SDL_RenderPresent(renderer);
        }
    };

    // The list again with every sprite a little larger (then smaller) than the frame before.
    void RebuildScaled() {
        scaledBy = scaledBy > 1.2f ? 0.8f : scaledBy + 0.013f;
        list.Clear();
        BuildList(scaledBy);
    }

    void DrawFrame() {
        RenderDevice& device = backend.Render();
        device.BeginFrame(Color::Black());
        device.Submit(list);
        device.EndFrame();
    }

    // Uploads every texture and draws until the sizes that stay have their pre-scaled copies,
    // so the timed frames are the steady ones.
    void Settle() {
        for (int i = 0; i <= ScaledCopies::kFramesBeforeCopy; ++i) DrawFrame();
    }
};

// The one-thread frames run once per instruction set of the blits (0 scalar, 1 SSE2, 2 AVX2),
// the widest first, so the kernels are compared in one run.
void EveryIsa(benchmark::internal::Benchmark* bench) {
    bench->ArgName("isa");
    for (int isa = static_cast<int>(ArgbBlit::BestIsa()); isa >= 0; --isa) bench->Arg(isa);
}

// Draws with the instruction set of the benchmark's argument while it lives.
class IsaScope {
public:
    explicit IsaScope(const benchmark::State& state) : m_before(ArgbBlit::ActiveIsa()) {
        ArgbBlit::UseIsa(static_cast<ArgbBlit::Isa>(state.range(0)));
    }
    ~IsaScope() { ArgbBlit::UseIsa(m_before); }
    IsaScope(const IsaScope&) = delete;
    IsaScope& operator=(const IsaScope&) = delete;

private:
    ArgbBlit::Isa m_before;
};

void BM_SoftwareFrame(benchmark::State& state) {
    Scene scene;
    scene.Settle();
    for (auto _ : state) scene.DrawFrame();
    state.counters["commands"] = static_cast<double>(scene.list.Size());
}
BENCHMARK(BM_SoftwareFrame)->Unit(benchmark::kMillisecond);

// The heavy frame with every blit on the calling thread (no helper thread sharing the rows).
void BM_SoftwareFrameOneThread(benchmark::State& state) {
    Scene scene;
    scene.backend.Software().SetDrawThreads(1);
    const IsaScope isa(state);
    scene.Settle();
    for (auto _ : state) scene.DrawFrame();
}
BENCHMARK(BM_SoftwareFrameOneThread)->Unit(benchmark::kMillisecond)->Apply(EveryIsa);

void BM_SoftwareFrameRasterisingTexts(benchmark::State& state) {
    Scene scene;
    scene.Settle();
    TextStyle style;
    style.pixelSize = 40;
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (int i = 0; i < kTexts; ++i) {
            scene.backend.Text().Render(scene.words[i] + " " + std::to_string(frame % 10), style,
                                        *scene.texts[i]);
        }
        scene.DrawFrame();
    }
}
BENCHMARK(BM_SoftwareFrameRasterisingTexts)->Unit(benchmark::kMillisecond);

// The same frame while every sprite's size changes each frame (all of them scale-tweened).
void BM_SoftwareFrameEverySpriteScaling(benchmark::State& state) {
    Scene scene;
    scene.Settle();
    for (auto _ : state) {
        scene.RebuildScaled();
        scene.DrawFrame();
    }
}
BENCHMARK(BM_SoftwareFrameEverySpriteScaling)->Unit(benchmark::kMillisecond);

// The heavy frame through SDL2's own software renderer.
void BM_SdlSoftwareRendererFrame(benchmark::State& state) {
    Scene scene;
    Scene::SdlReference sdl(scene);
    if (!sdl.renderer) {
        state.SkipWithError("SDL's software renderer did not start");
        return;
    }
    sdl.Draw(scene.list);
    for (auto _ : state) sdl.Draw(scene.list);
}
BENCHMARK(BM_SdlSoftwareRendererFrame)->Unit(benchmark::kMillisecond);

// Every sprite changing size each frame, through SDL2's own software renderer.
void BM_SdlSoftwareRendererFrameEverySpriteScaling(benchmark::State& state) {
    Scene scene;
    Scene::SdlReference sdl(scene);
    if (!sdl.renderer) {
        state.SkipWithError("SDL's software renderer did not start");
        return;
    }
    for (auto _ : state) {
        scene.RebuildScaled();
        sdl.Draw(scene.list);
    }
}
BENCHMARK(BM_SdlSoftwareRendererFrameEverySpriteScaling)->Unit(benchmark::kMillisecond);

// The every-sprite-scaling frame with every blit on one thread.
void BM_SoftwareFrameEverySpriteScalingOneThread(benchmark::State& state) {
    Scene scene;
    scene.backend.Software().SetDrawThreads(1);
    const IsaScope isa(state);
    scene.Settle();
    for (auto _ : state) {
        scene.RebuildScaled();
        scene.DrawFrame();
    }
}
BENCHMARK(BM_SoftwareFrameEverySpriteScalingOneThread)
    ->Unit(benchmark::kMillisecond)
    ->Apply(EveryIsa);

// A play screen as the game draws it: background, header bar, the board with its picture, 7
// pieces, a tray of 20 pictures, 10 buttons and icons, 260 confetti bits (small, turned, fading)
// and 20 texts: 300 sprites and 20 texts.
void BM_SoftwareFramePlayScreen(benchmark::State& state) {
    Scene scene;
    auto opaque = [](int w, int h, Color c) {
        auto t = std::make_shared<Texture>(w, h);
        t->Fill(c);
        return t;
    };
    auto background = opaque(960, 540, Color(0.7f, 0.9f, 1.0f));
    auto header = opaque(64, 16, Color(0.9f, 0.6f, 0.3f));
    auto board = opaque(800, 800, Color(1.0f, 0.95f, 0.8f));
    auto piece = PieceTexture(256, Color(0.9f, 0.4f, 0.2f));
    auto tile = PieceTexture(160, Color(0.3f, 0.6f, 0.9f));
    auto confetti = PieceTexture(32, Color(1.0f, 0.8f, 0.1f));
    DrawList list;
    list.AddTexturedRect(background.get(), {0, 0, 1920, 1080});
    list.AddTexturedRect(header.get(), {0, 920, 1920, 160});
    list.AddTexturedRect(board.get(), {560, 120, 800, 800});
    for (int i = 0; i < 7; ++i) {
        list.AddTexturedRect(piece.get(), {600.0f + i * 90, 200.0f + (i % 3) * 150, 230, 230});
    }
    for (int i = 0; i < 20; ++i) {
        list.AddTexturedRect(tile.get(), {40.0f + (i % 2) * 170, 40.0f + (i / 2) * 86, 150, 150});
    }
    for (int i = 0; i < 10; ++i) {
        list.AddTexturedRect(tile.get(),
                             {1500.0f + (i % 2) * 180, 100.0f + (i / 2) * 170, 160, 160});
    }
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> x(0, 1880), y(0, 1040), turn(0, 360), fade(0.3f, 1);
    for (int i = 0; i < 260; ++i) {
        DrawCommand bit;
        bit.texture = confetti.get();
        bit.corners = Rotated({x(rng), y(rng), 28, 28}, turn(rng));
        bit.color = Color(1, 1, 1, fade(rng));
        list.Add(bit);
    }
    for (int i = 0; i < kTexts; ++i) {
        const Texture& t = *scene.texts[i];
        list.AddTexturedRect(scene.texts[i].get(),
                             {60.0f + (i % 4) * 460, 80.0f + (i / 4) * 190,
                              static_cast<float>(t.Width()), static_cast<float>(t.Height())},
                             Color(0.2f, 0.1f, 0.05f));
    }
    RenderDevice& device = scene.backend.Render();
    auto frame = [&] {
        device.BeginFrame(Color::Black());
        device.Submit(list);
        device.EndFrame();
    };
    for (int i = 0; i <= ScaledCopies::kFramesBeforeCopy; ++i) frame();
    for (auto _ : state) frame();
    state.counters["commands"] = static_cast<double>(list.Size());
}
BENCHMARK(BM_SoftwareFramePlayScreen)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Engine
