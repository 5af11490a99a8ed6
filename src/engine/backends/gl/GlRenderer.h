#pragma once
#include "engine/backends/gl/Gl.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/Render.h"
#include "engine/backends/gl/CanvasRenderer.h"
#include "engine/backends/gl/ChangedArea.h"
#include "engine/backends/gl/FrameImage.h"
#include "engine/backends/gl/GlFramebuffer.h"
#include "engine/backends/gl/GlProgram.h"
#include "engine/backends/gl/SpriteAtlas.h"
#include "engine/backends/gl/TextTextureCache.h"
#include "engine/backends/gl/UnitMeshes.h"

namespace engine {

class ArtCatalog;
class Camera;
class Context;
class EmojiRasterizer;
class GameObject;
class TextRasterizer;

// Draws the loaded scenes with OpenGL 3.3 core (or GLES 3.0): a 3D pass through the main camera with one
// directional light and soft shadows, instanced by mesh kind, then the interface canvases on top.
class GlRenderer {
public:
    struct Settings {
        bool gles = false;
        int samples = 4;           // multisampling of the frame, clamped to what the driver offers
        int shadowMapSize = 1024;  // 0: no shadows
        std::string artTablePath;  // empty: the context's ArtCatalog if it has one, else assets' tile_art.json
        std::vector<std::string> fontDirs;
        // Where the drawn sprite atlas and the linked shader programs are kept between runs; empty: both are
        // made at every start.
        std::string atlasCacheDir;
        // Without a cache too, each sprite cell is drawn when first looked up instead of all before the first frame.
        bool drawSpritesOnFirstUse = false;
        // Times the CPU work of gathering each frame (lastGatherCpuSeconds), for --bench.
        bool measureGather = false;
        // Frames whose picture equals the last drawn one are not drawn again (Render returns false).
        bool onlyChanges = false;
        // With onlyChanges: a frame where only some shapes changed is drawn again only where they (and their
        // shadows) were and are; the rest of the kept frame stays.
        bool onlyChangedArea = true;
        // With atlasCacheDir: the shader programs another process (the same driver) compiles and keeps there,
        // so this one loads them and never sets up the driver's compiler. When a kept binary cannot be loaded,
        // Init calls startProgramsElsewhere (if set) and goes on without them: they are got when a frame first
        // draws with one (ReadyPrograms), so that process's work overlaps the rest of set-up, and a first frame
        // that draws no shape (a plain screen) never waits for it. compileProgramsElsewhere then waits for it:
        // true when it kept them. False, or binaries the driver refuses (one info line): compiled here.
        std::function<void()> startProgramsElsewhere;
        std::function<bool()> compileProgramsElsewhere;
    };

    explicit GlRenderer(Settings settings);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Creates the GL objects; needs the GL context current. The shader programs are compiled or loaded here,
    // except those left to another process (Settings::compileProgramsElsewhere).
    bool Init(std::string* error);
    // The programs Init left to another process, got now: waits for it, loads what it kept and compiles the
    // rest here. True when all three are ready; false (one error line, for the whole run) when one cannot be
    // built: what would be drawn with it is not drawn. The first frame that draws a shape calls it.
    bool ReadyPrograms();
    // Compiles the renderer's shader programs and keeps their binaries in `cacheDir`, as Init would (for a
    // process that compiles them for another); needs a GL context current.
    static bool KeepPrograms(bool gles, const std::string& cacheDir, std::string* error);
    // Builds the sprite atlas from the art table and opens the fonts (once; later calls do nothing).
    void PrepareArt(Context& context);
    // Draws one frame of the context's scenes into the off-screen frame of the given pixel size; false when
    // `onlyChanges` is set and the frame would look exactly like the one already drawn (the frame keeps it).
    bool Render(Context& context, int width, int height);
    // Makes the next Render draw even when nothing changed (after the picture on screen was lost).
    void Invalidate() { shownValid_ = false; }
    // Copies the last frame to the window's framebuffer.
    void Present(int windowWidth, int windowHeight);
    // The last frame, rows top first.
    bool ReadPixels(FrameImage& out) const { return frame_.Read(out); }

    // The game's own picture (the art table's "app" icon) drawn by PrepareArt, handed over once.
    AtlasImage TakeAppIcon() { return std::move(appIcon_); }

    int drawCalls() const { return drawCalls_; }
    // The pixels the last drawn frame drew again; the whole frame unless only a part of it changed.
    PixelBox lastDrawnArea() const { return lastDrawnArea_; }
    // The main thread's CPU time the last drawn frame spent gathering, comparing and culling, before any
    // drawing (measureGather only; 0 otherwise).
    double lastGatherCpuSeconds() const { return gatherCpuSeconds_; }
    int instanceCount() const { return instanceCount_; }
    bool artReady() const { return artReady_; }
    const SpriteAtlas& sprites() const { return sprites_; }
    const TextTextureCache& texts() const { return *texts_; }

    // Rounding radii the vertex shader uses for a mesh of this kind and size (zero: sharp edges).
    static glm::vec3 RoundingRadius(MeshKind kind, const glm::vec3& size);

    // One drawn mesh: 9 vec4 attributes.
    struct Instance {
        glm::mat4 model;
        glm::vec4 color;
        glm::vec4 uvRect;
        glm::vec4 size;    // w: sprite layer
        glm::vec4 radius;  // w: emission
        glm::vec4 extra;   // x: unlit
    };

private:
    struct MeshBuffers {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        bool twoSided = false;
    };
    struct Range {
        GLsizei first = 0, count = 0;
        bool operator==(const Range&) const = default;
    };
    struct TextDraw {
        GLuint texture;
        GLsizei instance;  // in textInstances_; in textDrawList_, in the uploaded buffer
    };
    static constexpr int kKinds = UnitMeshes::kKindCount;

    void Gather(GameObject& object, const glm::mat4& parentWorld);
    void AddMesh(const MeshRenderer& renderer, const glm::mat4& world);
    void AddSprite(const SpriteRenderer& renderer, const glm::mat4& world);
    void AddText(const TextMesh& text, const glm::mat4& world);
    void AddParticles(const ParticleSystem& particles);
    void FillRegion(Sprite sprite, Instance& instance) const;
    // Orders this frame's 3D instances into the staging buffer (no GL calls).
    void Stage();
    // What the passes draw: every staged instance, or (a frame drawn in part) those that reach the changed area.
    void DrawEverything();
    void DrawOnlyChangedArea();
    void Upload();
    // What a frame is drawn from besides its instances: comparing it tells whether the picture changed.
    struct FrameHeader {
        glm::mat4 viewProj{1.0f};
        glm::mat4 lightViewProj{1.0f};
        glm::vec4 pixelRect{0.0f}, background{0.0f}, lightDir{0.0f}, lightColor{0.0f};
        int width = 0, height = 0;
        int hasCamera = 0, textDraws = 0, shadows = 0;
        bool operator==(const FrameHeader&) const = default;
    };
    bool FrameChanged(const FrameHeader& header) const;
    // Whether only a part of the frame changed since the kept one: then `changedPixels_` and
    // `changedTexels_` say where to draw again.
    bool FindChangedArea(const FrameHeader& header, int width, int height);
    // The world corners of a box that holds an instance's shape.
    void WorldBox(MeshKind kind, const Instance& instance, glm::vec3 (&corners)[8]) const;
    // Fits the light's view around everything that casts a shadow; false when nothing does.
    bool FitShadowView(const glm::vec3& lightDir, glm::mat4& lightViewProj, float& texelWorld) const;
    void KeepFrame(const FrameHeader& header);
    void SetInstancePointers(const MeshBuffers& mesh, GLsizei firstInstance) const;
    void DrawRange(MeshKind kind, const Range& range);
    void DrawRange(const MeshBuffers& mesh, const Range& range);
    // Uploads a mesh and sets up its vertex array with the per-instance attributes.
    MeshBuffers CreateMeshBuffers(const MeshData& data) const;
    // Draws each kind's range, culling back faces of closed shapes only.
    void DrawKinds(const std::array<Range, kKinds>& ranges);
    void RenderShadows();
    void Render3D(const Camera& camera, int width, int height);
    bool CreateShadowMap(std::string* error);
    // Loads the kept binaries of the programs not loaded yet (`tell`: with the lines saying why one cannot
    // be): true when all three are.
    bool LoadKeptPrograms(bool tell);
    // Builds the programs not loaded yet (`loadKept` as in GlProgram::Build) and sets their samplers.
    bool BuildPrograms(std::string* error, bool loadKept);

    Settings settings_;
    GlFramebuffer frame_;
    GlProgram meshProgram_, shadowProgram_;
    std::array<MeshBuffers, kKinds> meshes_{};
    std::array<glm::vec3, kKinds> meshLo_{}, meshHi_{};  // each unit mesh's bounds
    MeshBuffers shadowStandIn_{};
    GLuint instanceVbo_ = 0;
    size_t instanceCapacity_ = 0;
    GLuint shadowFbo_ = 0, shadowTexture_ = 0;
    GLuint whiteArray_ = 0, whiteTexture_ = 0;

    std::unique_ptr<EmojiRasterizer> emoji_;
    std::unique_ptr<TextRasterizer> textRasterizer_;
    std::unique_ptr<TextTextureCache> texts_;
    SpriteAtlas sprites_;
    CanvasRenderer canvas_;
    // Whether the three programs are ready; whether getting them failed (then never tried again).
    bool programsReady_ = false, programsFailed_ = false;
    bool artReady_ = false;
    AtlasImage appIcon_;

    // This frame's gathered draws, kept between frames so their storage is reused.
    std::array<std::vector<Instance>, kKinds> opaque_, blended_;
    std::vector<Instance> textInstances_;
    std::vector<TextDraw> textDraws_;
    std::vector<Instance> staging_;
    std::array<Range, kKinds> opaqueRanges_{}, blendedRanges_{};
    GLsizei textFirst_ = 0;
    const Light* light_ = nullptr;
    glm::mat4 viewRotation_{1.0f};
    glm::mat4 lightViewProj_{1.0f};
    glm::vec3 lightDir_{0.0f, -1.0f, 0.0f};
    float shadowTexelWorld_ = 0.0f;
    bool shadowsDrawn_ = false;
    // This frame draws again only inside these (a part changed); empty texels: the shadow map stays.
    bool partial_ = false;
    ChangedArea changed_;
    PixelBox changedPixels_, changedTexels_;
    PixelBox lastDrawnArea_;
    // The ranges of the uploaded buffer (staging_, or culled_ when only the changed area is drawn) each pass draws.
    bool drawsCulled_ = false;
    std::vector<Instance> culled_;
    std::array<Range, kKinds> shadowDraws_{}, opaqueDraws_{}, blendedDraws_{};
    std::vector<TextDraw> textDrawList_;

    // The last drawn frame, for onlyChanges.
    bool shownValid_ = false;
    FrameHeader shownHeader_;
    std::vector<Instance> shownStaging_;
    std::array<Range, kKinds> shownOpaqueRanges_{}, shownBlendedRanges_{};
    std::vector<GLuint> shownTextTextures_;
    std::vector<GLuint> textTextures_;

    std::int64_t frameIndex_ = 0;
    int drawCalls_ = 0;
    int instanceCount_ = 0;
    double gatherCpuSeconds_ = 0;
};

}  // namespace engine
