#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/Component.h"

namespace engine {

// A picture: an entry of the sprite registry, resolved by the renderer to an atlas region.
struct Sprite {
    int32_t id = -1;
    bool valid() const { return id >= 0; }
    bool operator==(const Sprite&) const = default;
};

// Picture names ("tiles/3/5", "icons/coin") to stable ids; the same in headless and window runs.
class SpriteRegistry {
public:
    Sprite Get(std::string_view name);         // registers on first use
    Sprite Find(std::string_view name) const;  // invalid when unknown
    const std::string& Name(Sprite sprite) const;
    size_t size() const { return names_.size(); }

private:
    std::vector<std::string> names_;
    std::unordered_map<std::string, int32_t> ids_;
};
Sprite GetSprite(std::string_view name);

// Surface look shared by renderers; a material is shared by pointer, so changing it changes every user.
struct Material {
    glm::vec4 color{1.0f};
    Sprite texture;         // optional picture
    bool unlit = false;     // no lighting (interface-like marks in the 3D scene)
    float emission = 0.0f;  // 0..1 glow added to the lit colour
};
using MaterialRef = std::shared_ptr<Material>;
MaterialRef MakeMaterial(glm::vec4 color);

// Coin: a cylinder with fewer sides, for shapes drawn small and by the hundred (a coin level's piles).
enum class MeshKind : uint8_t { Box, RoundedBox, TileBody, Quad, Cylinder, Disc, Arrow, Ring, Coin };

// A solid shape: a unit mesh scaled by `size` in the object's space, drawn with a material.
class MeshRenderer : public Cloneable<MeshRenderer> {
public:
    MeshKind mesh = MeshKind::Box;
    glm::vec3 size{1.0f};
    glm::vec3 offset{0.0f};
    MaterialRef material;
};

// A flat picture lying in the object's x–z plane (facing +y), e.g. a tile's face.
class SpriteRenderer : public Cloneable<SpriteRenderer> {
public:
    Sprite sprite;
    glm::vec2 size{1.0f};
    glm::vec4 color{1.0f};
    glm::vec3 offset{0.0f};
};

// Text drawn in the 3D scene, facing the camera's up direction plane (x–z), like a label on the table.
class TextMesh : public Cloneable<TextMesh> {
public:
    std::string text;
    float fontSize = 0.3f;  // world units of a line
    glm::vec4 color{1.0f};
    bool bold = false;
    bool faceCamera = false;
};

// CPU particles (confetti bursts); the renderer draws each as a small tinted quad.
class ParticleSystem : public Cloneable<ParticleSystem> {
public:
    struct Particle {
        glm::vec3 position;
        glm::vec3 velocity;
        glm::vec4 color;
        float size;
        float age;
        float life;
        float spin;
    };
    int burstCount = 80;
    float startSpeed = 6.0f;
    float lifetime = 2.5f;
    float gravity = -9.0f;
    float startSize = 0.12f;
    bool unscaled = false;
    std::vector<glm::vec4> palette{{1, 0.3f, 0.3f, 1}, {1, 0.85f, 0.2f, 1}, {0.3f, 0.8f, 1, 1}, {0.5f, 1, 0.4f, 1}};

    void Play();
    void Stop() { particles_.clear(); }
    bool isPlaying() const { return !particles_.empty(); }
    const std::vector<Particle>& particles() const { return particles_; }

protected:
    void Update() override;

private:
    std::vector<Particle> particles_;
};

// The scene's directional light and ambient level.
class Light : public Cloneable<Light> {
public:
    glm::vec3 direction{-0.3f, -1.0f, 0.4f};
    glm::vec3 color{1.0f};
    float ambient = 0.45f;
};

}  // namespace engine
