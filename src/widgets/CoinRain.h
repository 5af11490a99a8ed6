#pragma once
#include <vector>

#include <glm/vec2.hpp>

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

// The coin rain of the reward panels: coins burst from an icon, then fly into the coin balance.
namespace CoinRain {

// Clones count coins of icon under icon's parent at its anchored position at, each sent over seconds
// to a random point between spreadMin and spreadMax away from it (one engine random draw per axis and
// one for the distance).
std::vector<engine::GameObject*> Burst(engine::GameObject& icon, glm::vec2 at, int count, float spreadMin,
                                       float spreadMax, float seconds);

// As Burst, but the coins are cloned under `layer` where the icon stands on screen, so they fly over
// everything else under it (the voxel-art scene's rain over its whole interface).
std::vector<engine::GameObject*> BurstOver(engine::GameObject& layer, engine::GameObject& icon, int count,
                                           float spreadMin, float spreadMax, float seconds);

// Moves every coin under the label's parent where it stands on screen and sends it to the label.
void FlyInto(const std::vector<engine::GameObject*>& coins, const engine::RectTransform& label, float seconds);
// Sends every coin, staying under its own parent, to where the label stands on screen.
void FlyOver(const std::vector<engine::GameObject*>& coins, const engine::RectTransform& label, float seconds);

}  // namespace CoinRain
