#include "engine/backends/gl/UnitMeshes.h"

#include <array>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace engine {
namespace {

// Adds the triangle so that it winds counter-clockwise seen from the side `outward` points to.
void AddTriangle(MeshData& mesh, const std::array<glm::vec3, 3>& placed, std::uint16_t a, std::uint16_t b,
                 std::uint16_t c, const glm::vec3& outward) {
    const glm::vec3 n = glm::cross(placed[1] - placed[0], placed[2] - placed[0]);
    if (glm::dot(n, outward) >= 0.0f) {
        mesh.indices.insert(mesh.indices.end(), {a, b, c});
    } else {
        mesh.indices.insert(mesh.indices.end(), {a, c, b});
    }
}

std::uint16_t AddVertex(MeshData& mesh, glm::vec3 position, glm::vec3 normal, glm::vec2 uv) {
    mesh.vertices.push_back({position, normal, uv});
    return static_cast<std::uint16_t>(mesh.vertices.size() - 1);
}

// A quad of four existing vertices (in order around it); `placed` are their final positions.
void AddQuad(MeshData& mesh, const std::array<std::uint16_t, 4>& v, const std::array<glm::vec3, 4>& placed,
             const glm::vec3& outward) {
    AddTriangle(mesh, {placed[0], placed[1], placed[2]}, v[0], v[1], v[2], outward);
    AddTriangle(mesh, {placed[0], placed[2], placed[3]}, v[0], v[2], v[3], outward);
}

// Texture coordinates of a point on a face: the top face maps x to u and +z to v = 0.
glm::vec2 FaceUv(int axis, float sign, const glm::vec3& p) {
    switch (axis) {
        case 1:
            return {p.x + 0.5f, sign > 0 ? 0.5f - p.z : 0.5f + p.z};
        case 0:
            return {sign > 0 ? 0.5f - p.z : p.z + 0.5f, 0.5f - p.y};
        default:
            return {sign > 0 ? p.x + 0.5f : 0.5f - p.x, 0.5f - p.y};
    }
}

MeshData BuildBox() {
    MeshData mesh;
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {1.0f, -1.0f}) {
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            glm::vec3 normal(0.0f);
            normal[axis] = sign;
            std::array<std::uint16_t, 4> ids{};
            std::array<glm::vec3, 4> placed{};
            const std::array<glm::vec2, 4> corners = {{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}};
            for (int k = 0; k < 4; ++k) {
                glm::vec3 p(0.0f);
                p[axis] = 0.5f * sign;
                p[u] = corners[k].x;
                p[v] = corners[k].y;
                placed[k] = p;
                ids[k] = AddVertex(mesh, p, normal, FaceUv(axis, sign, p));
            }
            AddQuad(mesh, ids, placed, normal);
        }
    }
    return mesh;
}

// A cube whose faces are grids that bunch up near the edges; every grid point is pushed onto a rounded box
// (inner half extent h plus a radius r). The stored position is the point on the inner box, scaled to
// [-0.5, 0.5], and the normal the direction of the rounding there.
MeshData BuildRoundedBox() {
    // Grid lines per 45 degrees of an edge's rounding: two segments a quarter turn. The rounding of a tile is a
    // few pixels wide from the game's camera, where more segments change no pixel but cost triangles.
    constexpr int kSteps = 1;
    constexpr float h = 0.25f, r = 0.25f;
    std::vector<float> samples;
    for (int k = kSteps; k >= 0; --k) samples.push_back(-(h + r * std::tan(glm::quarter_pi<float>() * k / kSteps)));
    for (int k = 0; k <= kSteps; ++k) samples.push_back(h + r * std::tan(glm::quarter_pi<float>() * k / kSteps));
    const int n = static_cast<int>(samples.size());

    MeshData mesh;
    mesh.rounded = true;
    std::vector<std::uint16_t> grid(static_cast<size_t>(n * n));
    std::vector<glm::vec3> placed(static_cast<size_t>(n * n));
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {1.0f, -1.0f}) {
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            glm::vec3 faceNormal(0.0f);
            faceNormal[axis] = sign;
            for (int i = 0; i < n; ++i) {
                for (int j = 0; j < n; ++j) {
                    glm::vec3 p(0.0f);
                    p[axis] = 0.5f * sign;
                    p[u] = samples[static_cast<size_t>(i)];
                    p[v] = samples[static_cast<size_t>(j)];
                    const glm::vec3 inner = glm::clamp(p, glm::vec3(-h), glm::vec3(h));
                    const glm::vec3 dir = glm::normalize(p - inner);
                    const size_t at = static_cast<size_t>(i * n + j);
                    placed[at] = inner + dir * r;
                    grid[at] = AddVertex(mesh, inner / (2.0f * h), dir, FaceUv(axis, sign, p));
                }
            }
            for (int i = 0; i + 1 < n; ++i) {
                for (int j = 0; j + 1 < n; ++j) {
                    const std::array<size_t, 4> c = {
                        static_cast<size_t>(i * n + j), static_cast<size_t>((i + 1) * n + j),
                        static_cast<size_t>((i + 1) * n + j + 1), static_cast<size_t>(i * n + j + 1)};
                    AddQuad(mesh, {grid[c[0]], grid[c[1]], grid[c[2]], grid[c[3]]},
                            {placed[c[0]], placed[c[1]], placed[c[2]], placed[c[3]]}, faceNormal);
                }
            }
        }
    }
    return mesh;
}

MeshData BuildQuad() {
    MeshData mesh;
    mesh.twoSided = true;
    const glm::vec3 up(0, 1, 0);
    const std::array<glm::vec3, 4> p = {{{-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {-0.5f, 0, -0.5f}}};
    const std::array<glm::vec2, 4> uv = {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
    std::array<std::uint16_t, 4> ids{};
    for (int k = 0; k < 4; ++k) ids[k] = AddVertex(mesh, p[k], up, uv[k]);
    AddQuad(mesh, ids, p, up);
    return mesh;
}

// A flat cap (disc or annulus) at height y, facing `up`: rings of radius outer and inner (0 for a disc).
void AddCap(MeshData& mesh, float y, float facing, float outer, float inner, int segments) {
    const glm::vec3 normal(0, facing, 0);
    auto uvOf = [](const glm::vec3& p) { return glm::vec2(p.x + 0.5f, 0.5f - p.z); };
    const std::uint16_t first = static_cast<std::uint16_t>(mesh.vertices.size());
    for (int s = 0; s <= segments; ++s) {
        const float a = glm::two_pi<float>() * s / segments;
        const glm::vec3 o(std::cos(a) * outer, y, std::sin(a) * outer);
        const glm::vec3 i(std::cos(a) * inner, y, std::sin(a) * inner);
        AddVertex(mesh, o, normal, uvOf(o));
        AddVertex(mesh, i, normal, uvOf(i));
    }
    for (int s = 0; s < segments; ++s) {
        const auto o0 = static_cast<std::uint16_t>(first + 2 * s), i0 = static_cast<std::uint16_t>(o0 + 1);
        const auto o1 = static_cast<std::uint16_t>(o0 + 2), i1 = static_cast<std::uint16_t>(o0 + 3);
        const auto& v = mesh.vertices;
        if (inner <= 0.0f) {
            AddTriangle(mesh, {v[o0].position, v[o1].position, v[i0].position}, o0, o1, i0, normal);
        } else {
            AddQuad(mesh, {o0, o1, i1, i0}, {v[o0].position, v[o1].position, v[i1].position, v[i0].position}, normal);
        }
    }
}

// A smooth wall of radius `radius` from y = -0.5 to 0.5; `facing` 1 looks outwards, -1 inwards.
void AddWall(MeshData& mesh, float radius, float facing, int segments) {
    const std::uint16_t first = static_cast<std::uint16_t>(mesh.vertices.size());
    for (int s = 0; s <= segments; ++s) {
        const float a = glm::two_pi<float>() * s / segments;
        const glm::vec3 dir(std::cos(a), 0, std::sin(a));
        const float u = static_cast<float>(s) / segments;
        AddVertex(mesh, dir * radius + glm::vec3(0, 0.5f, 0), dir * facing, {u, 0});
        AddVertex(mesh, dir * radius - glm::vec3(0, 0.5f, 0), dir * facing, {u, 1});
    }
    for (int s = 0; s < segments; ++s) {
        const auto t0 = static_cast<std::uint16_t>(first + 2 * s), b0 = static_cast<std::uint16_t>(t0 + 1);
        const auto t1 = static_cast<std::uint16_t>(t0 + 2), b1 = static_cast<std::uint16_t>(t0 + 3);
        const auto& v = mesh.vertices;
        const glm::vec3 outward = (v[t0].normal + v[t1].normal) * 0.5f;
        AddQuad(mesh, {t0, t1, b1, b0}, {v[t0].position, v[t1].position, v[b1].position, v[b0].position}, outward);
    }
}

// A cylinder of `segments` sides: 64 keep the desk's wide rim round; a coin about 30 pixels across needs 24,
// and a coin level draws hundreds of them (in the shadow pass too).
MeshData BuildCylinder(int segments) {
    MeshData mesh;
    AddWall(mesh, 0.5f, 1.0f, segments);
    AddCap(mesh, 0.5f, 1.0f, 0.5f, 0.0f, segments);
    AddCap(mesh, -0.5f, -1.0f, 0.5f, 0.0f, segments);
    return mesh;
}

MeshData BuildDisc() {
    MeshData mesh;
    mesh.twoSided = true;
    AddCap(mesh, 0.0f, 1.0f, 0.5f, 0.0f, 64);
    return mesh;
}

MeshData BuildRing() {
    constexpr int kSegments = 48;
    constexpr float kOuter = 0.5f, kInner = 0.38f;
    MeshData mesh;
    AddWall(mesh, kOuter, 1.0f, kSegments);
    AddWall(mesh, kInner, -1.0f, kSegments);
    AddCap(mesh, 0.5f, 1.0f, kOuter, kInner, kSegments);
    AddCap(mesh, -0.5f, -1.0f, kOuter, kInner, kSegments);
    return mesh;
}

MeshData BuildArrow() {
    // Outline in the x–z plane, drawn with x to the right and z up: the tip first, then round to the left.
    const std::array<glm::vec2, 7> outline = {{{0.0f, 0.5f},
                                               {-0.5f, 0.02f},
                                               {-0.17f, 0.02f},
                                               {-0.17f, -0.5f},
                                               {0.17f, -0.5f},
                                               {0.17f, 0.02f},
                                               {0.5f, 0.02f}}};
    MeshData mesh;
    auto at = [](glm::vec2 p, float y) { return glm::vec3(p.x, y, p.y); };
    for (float facing : {1.0f, -1.0f}) {
        const glm::vec3 normal(0, facing, 0);
        const float y = 0.5f * facing;
        const std::uint16_t first = static_cast<std::uint16_t>(mesh.vertices.size());
        for (const glm::vec2& p : outline) AddVertex(mesh, at(p, y), normal, {p.x + 0.5f, 0.5f - p.y});
        auto id = [first](int k) { return static_cast<std::uint16_t>(first + k); };
        const auto& v = mesh.vertices;
        AddTriangle(mesh, {v[id(0)].position, v[id(1)].position, v[id(6)].position}, id(0), id(1), id(6), normal);
        AddQuad(mesh, {id(2), id(3), id(4), id(5)},
                {v[id(2)].position, v[id(3)].position, v[id(4)].position, v[id(5)].position}, normal);
    }
    for (size_t k = 0; k < outline.size(); ++k) {
        const glm::vec2 a = outline[k], b = outline[(k + 1) % outline.size()];
        const glm::vec2 edge = glm::normalize(b - a);
        // The outline runs counter-clockwise with x right and z up, so outward is to the right of each edge.
        const glm::vec3 outward(edge.y, 0, -edge.x);
        const std::array<glm::vec3, 4> p = {at(a, 0.5f), at(b, 0.5f), at(b, -0.5f), at(a, -0.5f)};
        std::array<std::uint16_t, 4> ids{};
        for (int i = 0; i < 4; ++i)
            ids[i] = AddVertex(mesh, p[i], outward, {i == 1 || i == 2 ? 1.0f : 0.0f, i >= 2 ? 1.0f : 0.0f});
        AddQuad(mesh, ids, p, outward);
    }
    return mesh;
}

}  // namespace

MeshData UnitMeshes::BuildShadowStandIn() {
    // Corners at (±k, ±k, ±k) in the rounding's directions, with k = 1/sqrt(2): a corner lands on the rounding's
    // 45-degree line, so the box stays inside the surface and does not shadow the shape's own bevels.
    constexpr float k = 0.70710678f;
    MeshData mesh;
    mesh.rounded = true;
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 sign((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
        AddVertex(mesh, sign * 0.5f, sign * k, {0.0f, 0.0f});
    }
    // Each face as its four corners in order around it; the winding is set from the face's outward axis.
    const std::array<std::array<std::uint16_t, 4>, 6> faces = {
        {{1, 3, 7, 5}, {0, 4, 6, 2}, {2, 6, 7, 3}, {0, 1, 5, 4}, {4, 5, 7, 6}, {0, 2, 3, 1}}};
    const std::array<glm::vec3, 6> outward = {{{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}}};
    for (size_t f = 0; f < faces.size(); ++f) {
        std::array<glm::vec3, 4> placed{};
        for (size_t c = 0; c < 4; ++c) placed[c] = mesh.vertices[faces[f][c]].position;
        AddQuad(mesh, faces[f], placed, outward[f]);
    }
    return mesh;
}

MeshData UnitMeshes::Build(MeshKind kind) {
    switch (kind) {
        case MeshKind::Box:
            return BuildBox();
        case MeshKind::RoundedBox:
        case MeshKind::TileBody:
            return BuildRoundedBox();
        case MeshKind::Quad:
            return BuildQuad();
        case MeshKind::Cylinder:
            return BuildCylinder(64);
        case MeshKind::Coin:
            return BuildCylinder(24);
        case MeshKind::Disc:
            return BuildDisc();
        case MeshKind::Arrow:
            return BuildArrow();
        case MeshKind::Ring:
            return BuildRing();
    }
    return BuildBox();
}

}  // namespace engine
