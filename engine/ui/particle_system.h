#pragma once
// ParticleSystem: short bursts of small quads (solid, or a sprite when set) that fly, fall, spin
// and fade in the object's local space. Under a canvas the units are canvas pixels and the
// particles draw with the canvas; elsewhere they draw through the main camera in world units.
// Presets: Confetti (coloured paper thrown up and falling) and StarBurst (stars flying outwards
// and shrinking). Play emits the burst (and restarts a running one), Stop ends emission and
// clears what is on screen. Particles advance on game time in Update; randomness comes from
// Engine::Random, so seeded runs repeat. Never hit by the pointer.
// Thread safety: main thread only.

#include <memory>
#include <vector>

#include "engine/ui/graphic.h"

namespace Engine {

class Sprite;

enum class ParticlePreset { Confetti, StarBurst };

struct ParticleSettings {
    int count = 60;         // particles per burst
    float lifetime = 1.6f;  // seconds
    float speedMin = 300;   // units per second
    float speedMax = 900;
    float angleMin = 45;  // launch direction range, degrees (0 = right, 90 = up)
    float angleMax = 135;
    float gravity = -1200;  // units per second squared along y
    float sizeMin = 14;     // units
    float sizeMax = 26;
    float spinMax = 720;        // degrees per second, either way
    bool shrink = false;        // size falls to 0 over the lifetime
    bool fade = true;           // alpha falls to 0 over the last third of the lifetime
    std::vector<Color> colors;  // picked at random (white when empty)
};

class ParticleSystem : public UI::Graphic {
public:
    ParticleSystem();
    ParticleSystem(const ParticleSystem&) = default;

    /// Settings of one of the presets, in canvas pixels.
    static ParticleSettings Preset(ParticlePreset preset);
    /// The burst's settings.
    ParticleSettings& settings() { return m_settings; }
    /// Uses a preset's settings.
    void UsePreset(ParticlePreset preset) { m_settings = Preset(preset); }
    /// Sprite for every particle (null: solid quads).
    void SetSprite(std::shared_ptr<Sprite> sprite) { m_sprite = std::move(sprite); }
    /// Emits a burst (restarting a running one).
    void Play();
    /// Removes every particle.
    void Stop();
    /// Whether particles are alive.
    bool isPlaying() const { return !m_particles.empty(); }
    /// Number of live particles.
    int particleCount() const { return static_cast<int>(m_particles.size()); }

    void Update() override;
    void Populate(const DrawContext& context) override;
    bool IsRaycastLocationValid(Vector2) const override { return false; }
    void OnEnable() override;
    void OnDisable() override;
    std::unique_ptr<Component> Clone() const override { return CloneComponent(*this); }

    /// Enabled systems that are not under a canvas (drawn through the main camera).
    static std::vector<ParticleSystem*> WorldSystems();

private:
    struct Particle {
        Vector2 position, velocity;
        float age = 0, size = 1, angle = 0, spin = 0;
        Color color;
    };

    ParticleSettings m_settings;
    std::shared_ptr<Sprite> m_sprite;
    std::vector<Particle> m_particles;
};

}  // namespace Engine
