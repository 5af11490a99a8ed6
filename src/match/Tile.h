#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/Component.h"
#include "engine/Render.h"
#include "engine/Tween.h"

class Animator;

// One tile lying on the table: its tile set (FlagId, 0 = blank), its pattern (TextureId) and which
// face shows. A face-down tile lies turned 180 degrees about the depth (z) axis.
class Tile : public engine::Cloneable<Tile> {
public:
    // Footprint: width across the column (x) and depth along it (z), in world units.
    static constexpr glm::vec2 Size{0.6f, 0.8f};
    // Height of the wave hop, in world units.
    static constexpr float WaveHight = 0.5f;

    int FlagId = 0;
    // Picture index within the set; for a blank tile, index into the catalog's plain colours.
    int TextureId = 0;
    engine::SpriteRenderer* TextureRenderer = nullptr;
    Animator* AnimatorRef = nullptr;
    engine::MeshRenderer* TileModelTopRenderer = nullptr;
    // Carries the side colour.
    engine::MeshRenderer* TileModelBottomRenderer = nullptr;
    // Side colour of the bottom part; given by the side that created the tile.
    engine::MaterialRef TileColorMaterial;
    // When valid, shown instead of the catalog picture.
    engine::Sprite ForceTileSprite;
    bool TowardUp = true;

    // Redraws the tile from FlagId and TextureId; a plain-colour tile also shows its colour's symbol while the
    // colour-blind aid is on.
    void Refresh();
    // Redraws every tile under root (after the colour-blind aid was switched).
    static void RefreshAll(const engine::GameObject& root);
    // Turns the tile over (animated, or at once) and toggles TowardUp.
    void Rotate(bool ani);
    // One full spin about the depth axis, no change of face.
    void TurnAround();
    // Fires the trigger "Shake".
    void Shake();
    // One hop up and back down.
    void Wave();
    bool IsWaving() const;

    void RemapReferences(const engine::CloneMap& map) override;

protected:
    void Start() override;

private:
    // What runs on the tile now; a template clone starts with none of it.
    struct Motion {
        engine::RoutineHandle wave = 0;
        glm::vec3 waveStart{0.0f};
        engine::Tween turn;
        Motion() = default;
        Motion(const Motion&) {}
        Motion& operator=(const Motion&) { return *this; }
    };
    // Ends a running flip or spin at its end pose, so a new one starts from a flat tile.
    void FinishTurn();
    // Moves the tile to world height y alone: the wave leaves the other axes to a shake or a slide that
    // runs at the same time.
    void SetHeight(float y);

    Motion motion_;
};
