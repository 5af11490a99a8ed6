/*
 * Hands out sprite ids by picture name, makes shared materials and simulates particle bursts on
 * the CPU. GetSprite and the particles work through the current Context. Play fills the particle
 * list at once; Update then moves and ages it until it is empty, which ends isPlaying.
 */
#include "engine/Render.h"

#include <glm/gtc/constants.hpp>

#include "engine/Context.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Time.h"

namespace engine {

// An id is the name's index in names_ (first name 0, second 1), so entries must never be removed
// or reordered.
Sprite SpriteRegistry::Get(std::string_view name) {
    const Sprite found = Find(name);
    if (found.valid()) return found;
    const auto id = static_cast<int32_t>(names_.size());
    names_.emplace_back(name);
    ids_.emplace(names_.back(), id);
    return Sprite{id};
}

Sprite SpriteRegistry::Find(std::string_view name) const {
    auto it = ids_.find(std::string(name));
    return it == ids_.end() ? Sprite{} : Sprite{it->second};
}

// The reference points into names_, so a later Get that registers a new name may invalidate it.
const std::string& SpriteRegistry::Name(Sprite sprite) const {
    static const std::string none;
    if (sprite.id < 0 || static_cast<size_t>(sprite.id) >= names_.size()) return none;
    return names_[static_cast<size_t>(sprite.id)];
}

Sprite GetSprite(std::string_view name) { return Context::Current().Service<SpriteRegistry>().Get(name); }

MaterialRef MakeMaterial(glm::vec4 color) {
    auto m = std::make_shared<Material>();
    m->color = color;
    return m;
}

void ParticleSystem::Play() {
    Random& rng = Context::Current().random();
    const glm::vec3 origin = transform().position();
    particles_.clear();
    particles_.reserve(static_cast<size_t>(burstCount));
    for (int i = 0; i < burstCount; ++i) {
        const float angle = rng.Range(0.0f, glm::two_pi<float>());
        const float spread = rng.Range(0.2f, 1.0f);
        // Sideways 0.2 to 1 against 1 upward gives a launch about 11 to 45 degrees off vertical;
        // normalizing keeps spread from changing the speed.
        const glm::vec3 dir(std::cos(angle) * spread, 1.0f, std::sin(angle) * spread);
        Particle p{};
        p.position = origin;
        p.velocity = glm::normalize(dir) * startSpeed * rng.Range(0.6f, 1.2f);
        p.color = palette.empty() ? glm::vec4(1.0f)
                                  : palette[static_cast<size_t>(rng.Range(0, static_cast<int>(palette.size())))];
        p.size = startSize * rng.Range(0.7f, 1.3f);
        p.life = lifetime * rng.Range(0.7f, 1.0f);
        p.spin = rng.Range(-8.0f, 8.0f);
        particles_.push_back(p);
    }
}

void ParticleSystem::Update() {
    if (particles_.empty()) return;
    const Time& t = Context::Current().time();
    const float dt = unscaled ? t.unscaledDeltaTime : t.deltaTime;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y += gravity * dt;
        // With dt = 1/60 the factor is 1 - 0.025 = 0.975 per frame.
        p.velocity *= 1.0f - 1.5f * dt;  // air drag: confetti drifts rather than falls
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
}

}  // namespace engine
