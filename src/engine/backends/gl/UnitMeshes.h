#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/Render.h"

namespace engine {

// One vertex of a unit mesh. For the rounded kinds `position` is a point of the inner box ([-0.5, 0.5] on every
// axis) and `normal` the unit direction of the rounding; the vertex shader places the vertex at
// position * (size - 2 * radius) + normal * radius, so corners stay round whatever the size.
struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;  // v = 0 at the far (+z) or top edge, where a picture's first row goes
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices;  // triangles, counter-clockwise seen from outside
    bool rounded = false;                // vertices follow the inner-box convention above
    bool twoSided = false;               // flat shapes seen from both sides
};

// The shapes every MeshRenderer draws, each scaled by the renderer's size:
//   Box         cube of side 1 centred on the origin
//   RoundedBox  the same with every edge rounded
//   TileBody    a tile: rounded corners around y, softly bevelled top and bottom edges
//   Quad        square of side 1 in the x–z plane facing +y (a sprite's plane)
//   Cylinder    radius 0.5 around y, height 1
//   Disc        radius 0.5 in the x–z plane facing +y
//   Arrow       flat arrow pointing +z, 1 long, 1 wide at the head, 1 thick
//   Ring        annulus of outer radius 0.5 and inner radius 0.38 in the x–z plane, 1 thick
class UnitMeshes {
public:
    static MeshData Build(MeshKind kind);
    // Twelve triangles standing in for RoundedBox and TileBody in the shadow pass: a plain box of nearly the
    // same footprint, in the rounded convention so the renderer's radii size it.
    static MeshData BuildShadowStandIn();
    static constexpr int kKindCount = 9;
};

}  // namespace engine
