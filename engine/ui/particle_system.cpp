/*
 * Simulates and draws bursts of quads. Play creates a whole burst at once, Update ages and moves
 * it, and Populate turns the particles still visible into draw commands. Update and Populate read
 * the settings live, so changing gravity or lifetime affects a burst already in flight, while
 * size, spin and colour are fixed per particle by Play. Enabled systems also sit in a shared list,
 * from which WorldSystems picks those without a Canvas above them.
 */
#include "engine/ui/particle_system.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/media/draw_list.h"
#include "engine/ui/canvas.h"
#include "engine/ui/sprite.h"

namespace Engine {
namespace {
// The live ones, by weak handle, for the frame's pass (a destroyed one reads as absent).
std::vector<ObjectRef<ParticleSystem>>& systems() {
    static std::vector<ObjectRef<ParticleSystem>> list;
    return list;
}
constexpr float kDegrees = 3.14159265358979323846f / 180.0f;
}  // namespace

ParticleSystem::ParticleSystem() {
    SetRaycastTarget(false);
    m_settings = Preset(ParticlePreset::Confetti);
}

ParticleSettings ParticleSystem::Preset(ParticlePreset preset) {
    ParticleSettings s;
    if (preset == ParticlePreset::Confetti) {
        // Confetti is the struct's own defaults plus these colours, so editing a default in
        // ParticleSettings changes this preset too.
        s.colors = {{0.95f, 0.26f, 0.21f}, {1.0f, 0.76f, 0.03f},  {0.30f, 0.69f, 0.31f},
                    {0.13f, 0.59f, 0.95f}, {0.61f, 0.15f, 0.69f}, {1.0f, 0.60f, 0.0f}};
        return s;
    }
    // With the full circle of angles and no gravity, the particles fly straight outwards. `fade`
    // is not set here and stays on from the defaults, so they shrink and fade together.
    s.count = 24;
    s.lifetime = 0.8f;
    s.speedMin = 250;
    s.speedMax = 520;
    s.angleMin = 0;
    s.angleMax = 360;
    s.gravity = 0;
    s.sizeMin = 24;
    s.sizeMax = 40;
    s.spinMax = 180;
    s.shrink = true;
    s.colors = {{1.0f, 0.92f, 0.23f}, {1.0f, 0.84f, 0.0f}, {1, 1, 1}};
    return s;
}

void ParticleSystem::Play() {
    m_particles.clear();
    // A negative count would turn into a huge size in the cast; clamped to 0, it gives an empty
    // burst.
    m_particles.reserve(static_cast<std::size_t>(std::max(0, m_settings.count)));
    const auto& colors = m_settings.colors;
    for (int i = 0; i < m_settings.count; ++i) {
        Particle p;
        // The angle is in degrees until here: 90 at speed 300 gives a velocity of about (0, 300),
        // straight up.
        const float angle = Random::Range(m_settings.angleMin, m_settings.angleMax) * kDegrees;
        const float speed = Random::Range(m_settings.speedMin, m_settings.speedMax);
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        p.size = Random::Range(m_settings.sizeMin, m_settings.sizeMax);
        p.angle = Random::Range(0.0f, 360.0f);
        p.spin = Random::Range(-m_settings.spinMax, m_settings.spinMax);
        // The index stays inside the list only if the integer Range leaves out its upper bound.
        p.color = colors.empty() ? Color::White()
                                 : colors[static_cast<std::size_t>(
                                       Random::Range(0, static_cast<int>(colors.size())))];
        m_particles.push_back(p);
    }
}

void ParticleSystem::Stop() {
    m_particles.clear();
}

void ParticleSystem::Update() {
    if (m_particles.empty()) return;
    const float dt = static_cast<float>(Time::deltaTime());
    for (Particle& p : m_particles) {
        p.age += dt;
        // Velocity changes before position, so this step's gravity already counts: at -1200 and a
        // dt of 0.1, y speed drops by 120 and the particle lands 12 units lower than without
        // gravity.
        p.velocity.y += m_settings.gravity * dt;
        p.position += p.velocity * dt;
        p.angle += p.spin * dt;
    }
    std::erase_if(m_particles, [&](const Particle& p) { return p.age >= m_settings.lifetime; });
}

void ParticleSystem::Populate(const DrawContext& context) {
    if (m_particles.empty() || !context.list) return;
    const Texture* texture = m_sprite ? m_sprite->texture() : nullptr;
    const Rect region = m_sprite ? m_sprite->textureRect() : Rect{};
    const Color base = DrawColor();
    for (const Particle& p : m_particles) {
        // Share of the lifetime used up. A lifetime of 0 or less counts as fully used, which also
        // avoids the division by zero.
        const float life = m_settings.lifetime > 0 ? p.age / m_settings.lifetime : 1;
        const float size = m_settings.shrink ? p.size * (1 - life) : p.size;
        float alpha = base.a * p.color.a * context.alpha;
        // The factor starts at 1 where life is 2/3, so there is no jump: at life 0.9 it is 0.3, at
        // 1 it is 0.
        if (m_settings.fade && life > 2.0f / 3.0f) alpha *= (1 - life) * 3;
        if (size <= 0 || alpha <= 0) continue;
        const Affine2D m = context.toScreen * Affine2D::TRS(p.position, p.angle, {size, size});
        DrawCommand command;
        command.texture = texture;
        command.corners = {m.Apply({-0.5f, -0.5f}), m.Apply({0.5f, -0.5f}), m.Apply({0.5f, 0.5f}),
                           m.Apply({-0.5f, 0.5f})};
        if (texture) command.SetUvFromPixelRegion(region);
        command.color = {base.r * p.color.r, base.g * p.color.g, base.b * p.color.b, alpha};
        command.hasClip = context.hasClip;
        command.clip = context.clip;
        context.list->Add(command);
    }
}

void ParticleSystem::OnEnable() {
    systems().push_back(ObjectRef<ParticleSystem>(this));
}

void ParticleSystem::OnDisable() {
    std::erase(systems(), ObjectRef<ParticleSystem>(this));
    Graphic::OnDisable();
}

std::vector<ParticleSystem*> ParticleSystem::WorldSystems() {
    auto& list = systems();
    // Dropped first, because the loop below calls through each handle.
    std::erase_if(list, [](const ObjectRef<ParticleSystem>& ref) { return !ref; });
    std::vector<ParticleSystem*> result;
    for (const auto& ref : list) {
        if (!ref->GetComponentInParent<Canvas>()) result.push_back(ref.Get());
    }
    return result;
}

}  // namespace Engine
