/*
 * Draws the scene's meshes, sprites, particles and 3D texts and then the canvas into an off-screen
 * frame, doing as little as the change since the last frame allows. Init makes the meshes, the
 * shadow map and, where it can, the shader programs. Render prepares the art once, gathers
 * components into instance lists, stages them in one array and compares that with the kept frame;
 * then it draws everything, only a changed rectangle, or nothing. The staging order (opaque by
 * mesh kind, blended by mesh kind, texts last) is what the ranges, the comparison and the search
 * for changes rely on. Present copies the result to the window separately.
 */
#include "engine/backends/gl/GlRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <iterator>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/ArtCatalog.h"
#include "engine/Camera.h"
#include "engine/Context.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/PixelPicture.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/backends/gl/EmojiRasterizer.h"
#include "engine/backends/gl/GlShaderSources.h"
#include "engine/backends/gl/TextRasterizer.h"

namespace engine {
namespace {

constexpr int kTextMeshPixels = 64;  // pixel height a 3D text is drawn at
// Counted in calls of Render, since frameIndex_ also advances on frames that turn out unchanged
// and are not drawn.
constexpr std::int64_t kTextIdleFrames = 90;
// The vec4 slots of one Instance: four matrix columns, then colour, uvRect, size, radius and
// extra. They take attribute locations 3 to 11, after position, normal and uv.
constexpr int kInstanceAttributes = 9;
constexpr int kAppIconSize = 64;  // the window icon; window managers scale it

// The calling thread's own CPU time: preemption by other processes does not count.
double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

bool Usable(const Component* c) { return c->enabled() && c->awoken() && !c->destroyed(); }

// Clamped before scaling, so values outside 0 to 1 cannot wrap around in the byte; 0.5 gives
// 127.5, rounded to 128.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

template <typename Buffers>
void DeleteMeshBuffers(Buffers& m) {
    if (m.vao != 0) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo != 0) glDeleteBuffers(1, &m.vbo);
    if (m.ibo != 0) glDeleteBuffers(1, &m.ibo);
}

// The camera's pixel rectangle in whole pixels, as the 3D pass's viewport.
glm::ivec4 ViewportOf(const glm::vec4& px) {
    return {static_cast<int>(std::lround(px.x)), static_cast<int>(std::lround(px.y)),
            std::max(1, static_cast<int>(std::lround(px.z))), std::max(1, static_cast<int>(std::lround(px.w)))};
}

// A one-pixel placeholder for texture units that have no picture to offer. The filters are set
// because GL's default minifying filter wants mipmaps, and without them the texture would be
// incomplete.
GLuint MakeWhiteTexture(GLenum target) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(target, texture);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    if (target == GL_TEXTURE_2D_ARRAY) {
        glTexImage3D(target, 0, GL_RGBA8, 1, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    } else {
        glTexImage2D(target, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    }
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return texture;
}

}  // namespace

// Clearing a vector keeps its storage, so after these reservations the lists of a usual frame are
// refilled without allocating.
GlRenderer::GlRenderer(Settings settings) : settings_(std::move(settings)) {
    for (auto& v : opaque_) v.reserve(256);
    for (auto& v : blended_) v.reserve(256);
    textInstances_.reserve(64);
    textDraws_.reserve(64);
    staging_.reserve(2048);
    culled_.reserve(2048);
    textDrawList_.reserve(64);
}

GlRenderer::~GlRenderer() {
    // The text cache goes first because it was built on *textRasterizer_, which must still exist
    // while the cache is torn down.
    texts_.reset();
    for (MeshBuffers& m : meshes_) DeleteMeshBuffers(m);
    DeleteMeshBuffers(shadowStandIn_);
    if (instanceVbo_ != 0) glDeleteBuffers(1, &instanceVbo_);
    if (shadowFbo_ != 0) glDeleteFramebuffers(1, &shadowFbo_);
    const GLuint textures[] = {shadowTexture_, whiteArray_, whiteTexture_};
    for (GLuint t : textures) {
        if (t != 0) glDeleteTextures(1, &t);
    }
}

// Factors below one half keep the rounded edges from meeting in the middle of the box. A
// RoundedBox of 1 x 0.1 x 1 gets a corner of min(0.06, 0.2) = 0.06 and a height radius of
// min(0.045, 0.06) = 0.045. Other kinds get zero, which WorldBox reads as not rounded.
glm::vec3 GlRenderer::RoundingRadius(MeshKind kind, const glm::vec3& size) {
    const glm::vec3 s = glm::abs(size);
    if (kind == MeshKind::RoundedBox) {
        // Seen from above a thin slab keeps round corners; its edges get as much rounding as its height allows.
        const float corner = std::min(0.06f, 0.2f * std::min(s.x, s.z));
        return {corner, std::min(0.45f * s.y, corner), corner};
    }
    if (kind == MeshKind::TileBody) {
        // Round corners seen from above, a softer bevel along the top and bottom edges.
        const float corner = std::min(0.09f, 0.2f * std::min(s.x, s.z));
        return {corner, std::min(0.42f * s.y, corner), corner};
    }
    return glm::vec3(0.0f);
}

namespace {

// The renderer's three shader programs: name and sources.
struct ProgramSource {
    const char* name;
    const char* vertex;
    const char* fragment;
};
// The order matters: LoadKeptPrograms and BuildPrograms pair these entries with their program
// objects by index, and BuildPrograms takes only the first two, leaving the third to the canvas.
// The mesh and shadow entries share one vertex source.
const ProgramSource kPrograms[] = {
    {"mesh", shaders::kMeshVertex, shaders::kMeshFragment},
    {"shadow", shaders::kMeshVertex, shaders::kShadowFragment},
    {"canvas", shaders::kCanvasVertex, shaders::kCanvasFragment},
};

}  // namespace

// Each program is dropped right after it is built; what remains is its binary in cacheDir. A
// binary there that still loads is not compiled again. No renderer state is touched, so another
// process with a GL context can do this work.
bool GlRenderer::KeepPrograms(bool gles, const std::string& cacheDir, std::string* error) {
    for (const ProgramSource& source : kPrograms) {
        GlProgram program;
        if (!program.Build(source.name, source.vertex, source.fragment, gles, error, cacheDir)) return false;
    }
    return true;
}

bool GlRenderer::LoadKeptPrograms(bool tell) {
    GlProgram* const programs[] = {&meshProgram_, &shadowProgram_, &canvas_.program()};
    static_assert(std::size(programs) == std::size(kPrograms));
    bool all = true;
    for (size_t i = 0; i < std::size(programs); ++i) {
        const ProgramSource& source = kPrograms[i];
        if (programs[i]->id() == 0) {
            // Load stands to the left of the &&, so one program that fails does not keep the later
            // ones from being tried.
            all = programs[i]->Load(source.name, source.vertex, source.fragment, settings_.gles,
                                    settings_.atlasCacheDir, tell) &&
                  all;
        }
    }
    return all;
}

bool GlRenderer::BuildPrograms(std::string* error, bool loadKept) {
    GlProgram* const programs[] = {&meshProgram_, &shadowProgram_};
    for (size_t i = 0; i < std::size(programs); ++i) {
        const ProgramSource& source = kPrograms[i];
        // A program that already has an id is left alone, so after a partial load only the ones
        // still absent are compiled.
        if (programs[i]->id() == 0 && !programs[i]->Build(source.name, source.vertex, source.fragment, settings_.gles,
                                                          error, settings_.atlasCacheDir, loadKept)) {
            return false;
        }
    }
    if (!canvas_.ReadyProgram(settings_.gles, error, settings_.atlasCacheDir, loadKept)) return false;
    meshProgram_.Use();
    // The sampler units must agree with the ones Render3D binds: sprites on 0, text on 1, the
    // shadow map on 2. A program remembers its uniforms, so setting them once is enough, but it
    // has to be in use at that moment.
    glUniform1i(meshProgram_.Uniform("uSprites"), 0);
    glUniform1i(meshProgram_.Uniform("uText"), 1);
    glUniform1i(meshProgram_.Uniform("uShadow"), 2);
    programsReady_ = true;
    return true;
}

bool GlRenderer::ReadyPrograms() {
    if (programsReady_) return true;
    // A failure is final for this renderer. Without this flag each frame with something to draw
    // would compile again and log the same error.
    if (programsFailed_) return false;
    // Each program's kept binary was tried once, in Init.
    if (settings_.compileProgramsElsewhere && settings_.compileProgramsElsewhere() && !LoadKeptPrograms(false)) {
        Log::Info(
            "GlRenderer: the shader programs the helper process kept could not all be loaded; compiling them here");
    }
    std::string error;
    // False for `loadKept`, as the kept files have had their turn; what has no program yet is
    // compiled from source.
    if (!BuildPrograms(&error, false)) {
        programsFailed_ = true;
        Log::Error("GlRenderer: " + error + "; nothing is drawn with the renderer's shader programs");
        return false;
    }
    return true;
}

// Failing to build the programs fails Init, while a failed shadow map only turns shadows off. When
// the programs are made elsewhere, Init succeeds without them and ReadyPrograms settles the matter
// at the first draw.
bool GlRenderer::Init(std::string* error) {
    canvas_.Init();
    if (!settings_.atlasCacheDir.empty() && settings_.compileProgramsElsewhere) {
        // Kept binaries load at once; else the other process compiles them while this one goes on.
        if (LoadKeptPrograms(true)) {
            // The mesh and shadow programs have their ids by now and are not built again; the call
            // is needed for the sampler units and for programsReady_.
            if (!BuildPrograms(error, false)) return false;
        } else if (settings_.startProgramsElsewhere) {
            settings_.startProgramsElsewhere();
        }
    } else if (!BuildPrograms(error, true)) {
        return false;
    }

    whiteArray_ = MakeWhiteTexture(GL_TEXTURE_2D_ARRAY);
    whiteTexture_ = MakeWhiteTexture(GL_TEXTURE_2D);
    // Must exist before the meshes are made, since CreateMeshBuffers binds it.
    glGenBuffers(1, &instanceVbo_);
    for (int k = 0; k < kKinds; ++k) {
        const MeshData data = UnitMeshes::Build(static_cast<MeshKind>(k));
        // Starting from zero means the box contains the origin even for a mesh lying off to one
        // side. That can make it larger than the mesh but not smaller, which is the harmless
        // direction for WorldBox.
        glm::vec3 lo(0.0f), hi(0.0f);
        for (const MeshVertex& v : data.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        meshLo_[static_cast<size_t>(k)] = lo;
        meshHi_[static_cast<size_t>(k)] = hi;
        meshes_[static_cast<size_t>(k)] = CreateMeshBuffers(data);
    }
    shadowStandIn_ = CreateMeshBuffers(UnitMeshes::BuildShadowStandIn());
    if (settings_.shadowMapSize > 0 && !CreateShadowMap(error)) {
        Log::Error("GlRenderer: no shadows: " + (error ? *error : std::string()));
        // A size of 0 is the switch for no shadows: Render tests it before fitting a light view,
        // so the incomplete framebuffer is not drawn into.
        settings_.shadowMapSize = 0;
    }
    return true;
}

// The vertex array records the mesh's own attributes once. The instance attributes are only
// enabled here; SetInstancePointers gives them their offsets before each draw.
// instanceCount-dependent data lives in the shared instanceVbo_, not in the returned buffers.
GlRenderer::MeshBuffers GlRenderer::CreateMeshBuffers(const MeshData& data) const {
    MeshBuffers m;
    m.indexCount = static_cast<GLsizei>(data.indices.size());
    m.twoSided = data.twoSided;
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, uv)));
    glGenBuffers(1, &m.ibo);
    // This binding is stored in the vertex array, so the array has to be bound here and must be
    // unbound before any other index buffer is.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint16_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    for (GLuint a = 3; a < 3 + kInstanceAttributes; ++a) {
        glEnableVertexAttribArray(a);
        // A divisor of 1 advances these attributes once for each instance instead of once for each
        // vertex.
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    return m;
}

bool GlRenderer::CreateShadowMap(std::string* error) {
    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, settings_.shadowMapSize, settings_.shadowMapSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With the compare mode on, a lookup through a shadow sampler returns the result of a depth
    // comparison instead of the depth. Linear filtering then lets the driver blend the results of
    // neighbouring texels, which softens the edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    // The framebuffer has depth only. Drawing and reading of colour are switched off, or desktop
    // GL may call it incomplete for want of a colour attachment.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        if (error) *error = "the shadow framebuffer is incomplete (status " + std::to_string(status) + ")";
        return false;
    }
    return true;
}

// Looks for the art table in order: the path in the settings, the ArtCatalog service, then
// tile_art.json among the assets. Render calls this at the top of each frame, and artReady_, set
// before the work starts, lets it run once only.
void GlRenderer::PrepareArt(Context& context) {
    if (artReady_) return;
    artReady_ = true;
    ArtCatalog own;
    const ArtCatalog* catalog = nullptr;
    if (!settings_.artTablePath.empty()) {
        own.LoadFromFile(settings_.artTablePath);
        catalog = &own;
    } else if (context.HasService<ArtCatalog>()) {
        catalog = &context.Service<ArtCatalog>();
    } else {
        const std::string path = context.resources().Find("tile_art.json");
        if (path.empty()) {
            Log::Error("GlRenderer: no tile_art.json among the assets; the built-in art table is drawn");
        } else {
            own.LoadFromFile(path);
        }
        catalog = &own;
    }
    const auto started = std::chrono::steady_clock::now();
    GLint maxTexture = 2048;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    const SpriteAtlasCache cache(settings_.atlasCacheDir);
    SpriteAtlasSource source;
    source.catalog = catalog;
    // Creates the emoji rasterizer on first request, so an atlas that needs no drawing does not
    // have to wait for the font to be opened.
    source.rasterizer = [this]() -> EmojiRasterizer& {
        if (!emoji_) emoji_ = std::make_unique<EmojiRasterizer>();
        return *emoji_;
    };
    source.fontPath = EmojiRasterizer::FindFontPath();
    source.cellSize = SpriteAtlas::kCellSize;
    // At most 4096, or the driver's own limit where that is lower: 2048 gives 2048, 16384 gives
    // 4096.
    source.maxLayerSize = std::min(4096, static_cast<int>(maxTexture));
    source.appIcon = catalog->Icon("app");
    if (!source.appIcon) source.appIcon = catalog->Icon("trophy");
    source.appIconSize = kAppIconSize;
    source.cache = &cache;
    source.drawOnFirstUse = settings_.drawSpritesOnFirstUse;
    if (const std::string voxels = context.resources().Find("voxel_pictures.json"); !voxels.empty()) {
        source.dependencies.push_back(voxels);
    }
    if (context.HasService<VoxelSpriteSource>() && context.Service<VoxelSpriteSource>().Load) {
        source.voxelDrawingVersion = context.Service<VoxelSpriteSource>().drawingVersion;
        source.voxelPictures = [&context] {
            std::vector<AtlasImage> pictures;
            for (PixelPicture& picture : context.Service<VoxelSpriteSource>().Load()) {
                pictures.push_back({picture.width, picture.height, std::move(picture.rgba)});
            }
            return pictures;
        };
    }
    SpriteAtlasReport report = sprites_.Prepare(source, context.Service<SpriteRegistry>());
    appIcon_ = std::move(report.appIcon);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    Log::Info("GlRenderer: " + std::to_string(report.names) + " sprite names in " + std::to_string(report.cells) +
              " cells of " + std::to_string(report.cellPitch) + " px" +
              (report.fromCache  ? " read from the cache in "
               : report.onDemand ? " planned in "
                                 : " drawn in ") +
              std::to_string(static_cast<int>(ms)) + " ms" +
              (report.onDemand ? "; each goes to the texture when first drawn" : ", all on the texture"));
    // Prepare may not have asked for the rasterizer, for instance when the atlas came from the
    // cache. Calling it here makes sure emoji_ exists before its pointer is handed to the text
    // rasterizer.
    source.rasterizer();
    textRasterizer_ = std::make_unique<TextRasterizer>(emoji_.get());
    textRasterizer_->Open(settings_.fontDirs);
    texts_ = std::make_unique<TextTextureCache>(*textRasterizer_);
}

// Writes the layer into size.w, with -1 meaning no picture, so callers must set `size` first or
// they would overwrite it. An invalid sprite and one the atlas does not know are treated alike.
void GlRenderer::FillRegion(Sprite sprite, Instance& instance) const {
    const SpriteRegion* region = sprite.valid() ? sprites_.Find(sprite) : nullptr;
    if (region) {
        instance.uvRect = glm::vec4(region->u0, region->v0, region->u1, region->v1);
        instance.size.w = region->layer;
    } else {
        instance.uvRect = glm::vec4(0, 0, 1, 1);
        instance.size.w = -1.0f;
    }
}

// Packs a mesh into the Instance layout that the other Add methods share: size.xyz and the picture
// layer, radius.xyz and the emission, and extra.x as the unlit flag. A renderer without a material
// is drawn white, lit and without a picture.
void GlRenderer::AddMesh(const MeshRenderer& renderer, const glm::mat4& world) {
    const Material* material = renderer.material.get();
    Instance inst;
    inst.model = glm::translate(world, renderer.offset);
    inst.color = material ? material->color : glm::vec4(1.0f);
    inst.size = glm::vec4(renderer.size, -1.0f);
    FillRegion(material ? material->texture : Sprite{}, inst);
    inst.radius = glm::vec4(RoundingRadius(renderer.mesh, renderer.size), material ? material->emission : 0.0f);
    inst.extra = glm::vec4(material && material->unlit ? 1.0f : 0.0f, 0, 0, 0);
    const bool flat = renderer.mesh == MeshKind::Quad || renderer.mesh == MeshKind::Disc;
    // A picture on a Quad or Disc may have transparent parts, so it is blended even at full alpha.
    // A picture on a solid shape stays in the opaque pass, where it also casts a shadow.
    const bool blended = inst.color.a < 0.999f || (flat && inst.size.w >= 0.0f);
    (blended ? blended_ : opaque_)[static_cast<size_t>(renderer.mesh)].push_back(inst);
}

void GlRenderer::AddSprite(const SpriteRenderer& renderer, const glm::mat4& world) {
    Instance inst;
    inst.model = glm::translate(world, renderer.offset);
    inst.color = renderer.color;
    // The quad lies in its x-z plane, so the sprite's height goes into z; y is only a scale of 1.
    inst.size = glm::vec4(renderer.size.x, 1.0f, renderer.size.y, -1.0f);
    FillRegion(renderer.sprite, inst);
    inst.radius = glm::vec4(0.0f);
    inst.extra = glm::vec4(0.0f);
    blended_[static_cast<size_t>(MeshKind::Quad)].push_back(inst);
}

void GlRenderer::AddText(const TextMesh& text, const glm::mat4& world) {
    if (text.text.empty() || text.color.a <= 0.001f || !texts_) return;
    TextStyle style;
    style.pixelSize = kTextMeshPixels;
    style.bold = text.bold;
    style.color = {ToByte(text.color.r), ToByte(text.color.g), ToByte(text.color.b)};
    const TextTexture* texture = texts_->Get(text.text, style, frameIndex_);
    if (!texture) return;
    // The text is rasterized at 64 pixels whatever its size in the world and scaled afterwards.
    // With fontSize 0.5 a pixel is 0.0078 units, and a texture 128 pixels wide becomes a quad 1
    // unit wide.
    const float unitsPerPixel = text.fontSize / static_cast<float>(kTextMeshPixels);
    Instance inst;
    if (text.faceCamera) {
        // Upright towards the viewer: the camera's turn, then the quad stood up to face it.
        const glm::vec3 position(world[3]);
        // The lengths of the matrix columns are the object's scale without its rotation. The
        // camera's rotation replaces the object's own, while its position and size are kept.
        const glm::vec3 scale(glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])),
                              glm::length(glm::vec3(world[2])));
        inst.model = glm::scale(glm::translate(glm::mat4(1.0f), position) * viewRotation_ *
                                    glm::rotate(glm::mat4(1.0f), glm::radians(-90.0f), glm::vec3(1, 0, 0)),
                                scale);
    } else {
        inst.model = world;
    }
    // The text's red, green and blue already went into the style, so the instance stays white and
    // carries only the alpha.
    inst.color = glm::vec4(1.0f, 1.0f, 1.0f, text.color.a);
    inst.uvRect = glm::vec4(0, 0, 1, 1);
    inst.size = glm::vec4(static_cast<float>(texture->width) * unitsPerPixel, 1.0f,
                          static_cast<float>(texture->height) * unitsPerPixel, -1.0f);
    inst.radius = glm::vec4(0.0f);
    inst.extra = glm::vec4(1.0f, 0, 0, 0);
    // The index counts within textInstances_. It becomes a position in the staged array only when
    // textFirst_ is added, after Stage has run.
    textDraws_.push_back({texture->texture, static_cast<GLsizei>(textInstances_.size())});
    textInstances_.push_back(inst);
}

void GlRenderer::AddParticles(const ParticleSystem& system) {
    const glm::mat4 stand = glm::rotate(glm::mat4(1.0f), glm::radians(-90.0f), glm::vec3(1, 0, 0));
    auto& out = blended_[static_cast<size_t>(MeshKind::Quad)];
    for (const ParticleSystem::Particle& p : system.particles()) {
        const float t = p.life > 0.0f ? p.age / p.life : 1.0f;
        // Particles fade over the last quarter of their life: with life 2 and age 1.75, t is 0.875
        // and fade is 0.125 / 0.25 = 0.5. A life of 0 gives t = 1 and fade 0, so such a particle
        // is skipped.
        const float fade = t > 0.75f ? std::max(0.0f, (1.0f - t) / 0.25f) : 1.0f;
        if (fade <= 0.0f) continue;
        const float turn = p.spin * p.age;
        Instance inst;
        // Confetti: a paper strip facing the camera, turning in the view plane and tumbling about its length.
        inst.model = glm::translate(glm::mat4(1.0f), p.position) * viewRotation_ *
                     glm::rotate(glm::mat4(1.0f), turn, glm::vec3(0, 0, 1)) *
                     glm::rotate(glm::mat4(1.0f), turn * 0.7f, glm::vec3(0, 1, 0)) * stand;
        inst.color = glm::vec4(glm::vec3(p.color), p.color.a * fade);
        inst.uvRect = glm::vec4(0, 0, 1, 1);
        inst.size = glm::vec4(p.size, 1.0f, p.size * 0.6f, -1.0f);
        inst.radius = glm::vec4(0.0f);
        inst.extra = glm::vec4(1.0f, 0, 0, 0);
        out.push_back(inst);
    }
}

// Walks the tree from parent to child, multiplying matrices on the way down. An inactive object
// ends the walk for its whole subtree, whereas an unusable component is skipped by itself. AddText
// and AddParticles use viewRotation_, so Render must set that first.
void GlRenderer::Gather(GameObject& object, const glm::mat4& parentWorld) {
    if (!object.activeInHierarchy()) return;
    const glm::mat4 world = parentWorld * object.transform().localMatrix();
    for (const auto& c : object.components()) {
        const Component* component = c.get();
        if (!Usable(component)) continue;
        if (const auto* mesh = dynamic_cast<const MeshRenderer*>(component)) {
            AddMesh(*mesh, world);
        } else if (const auto* sprite = dynamic_cast<const SpriteRenderer*>(component)) {
            AddSprite(*sprite, world);
        } else if (const auto* text = dynamic_cast<const TextMesh*>(component)) {
            AddText(*text, world);
        } else if (const auto* particles = dynamic_cast<const ParticleSystem*>(component)) {
            // No world matrix is passed on: particle positions are taken as world positions and do
            // not follow the object.
            AddParticles(*particles);
        } else if (const auto* light = dynamic_cast<const Light*>(component)) {
            // The first usable light met wins. Render walks the active scene before the persistent
            // one, so a light in the active scene takes precedence.
            if (!light_) light_ = light;
        }
    }
    for (const auto& child : object.children()) Gather(*child, world);
}

// Joins the lists into one array and notes where each kind starts. With 3 opaque instances of kind
// 0 and 2 of kind 1, their ranges are {0, 3} and {3, 2}. The range tables stay valid only until
// staging_ is filled again.
void GlRenderer::Stage() {
    staging_.clear();
    for (int k = 0; k < kKinds; ++k) {
        const auto& v = opaque_[static_cast<size_t>(k)];
        opaqueRanges_[static_cast<size_t>(k)] = {static_cast<GLsizei>(staging_.size()), static_cast<GLsizei>(v.size())};
        staging_.insert(staging_.end(), v.begin(), v.end());
    }
    for (int k = 0; k < kKinds; ++k) {
        const auto& v = blended_[static_cast<size_t>(k)];
        blendedRanges_[static_cast<size_t>(k)] = {static_cast<GLsizei>(staging_.size()),
                                                  static_cast<GLsizei>(v.size())};
        staging_.insert(staging_.end(), v.begin(), v.end());
    }
    textFirst_ = static_cast<GLsizei>(staging_.size());
    staging_.insert(staging_.end(), textInstances_.begin(), textInstances_.end());
    instanceCount_ = static_cast<int>(staging_.size());
    textTextures_.clear();
    // An Instance does not hold its text texture, so the handles are listed separately; otherwise
    // a new text of the same size and place would compare as unchanged.
    for (const TextDraw& draw : textDraws_) textTextures_.push_back(draw.texture);
}

// The ranges already point into staging_, which Upload sends as it is when drawsCulled_ is false.
// Shadows use the opaque ranges, so blended shapes and texts cast none.
void GlRenderer::DrawEverything() {
    drawsCulled_ = false;
    shadowDraws_ = opaqueRanges_;
    opaqueDraws_ = opaqueRanges_;
    blendedDraws_ = blendedRanges_;
    textDrawList_.clear();
    for (const TextDraw& draw : textDraws_) textDrawList_.push_back({draw.texture, textFirst_ + draw.instance});
}

// Copies the instances that reach the changed area into culled_ and builds ranges that point there
// instead of into staging_. The shadow pass and the opaque pass are filtered separately, against
// texels and against pixels, so one instance may be copied twice. shownHeader_ can stand for the
// current header because FindChangedArea has just found the two equal.
void GlRenderer::DrawOnlyChangedArea() {
    drawsCulled_ = true;
    culled_.clear();
    const glm::vec4 viewport(ViewportOf(shownHeader_.pixelRect));
    const glm::vec4 texels(0.0f, 0.0f, static_cast<float>(settings_.shadowMapSize),
                           static_cast<float>(settings_.shadowMapSize));
    // An instance none of whose box reaches the area draws nothing there: leaving it out changes no pixel.
    const auto touches = [this](MeshKind kind, const Instance& inst, const glm::mat4& m, const glm::vec4& rect,
                                const PixelBox& area) {
        glm::vec3 corners[8];
        WorldBox(kind, inst, corners);
        return ChangedArea::Touches(corners, m, rect, area);
    };
    const auto keep = [&](const std::array<Range, kKinds>& from, std::array<Range, kKinds>& to, const glm::mat4& m,
                          const glm::vec4& rect, const PixelBox& area) {
        for (int k = 0; k < kKinds; ++k) {
            const Range& range = from[static_cast<size_t>(k)];
            Range& out = to[static_cast<size_t>(k)];
            out = {static_cast<GLsizei>(culled_.size()), 0};
            for (GLsizei i = range.first; i < range.first + range.count; ++i) {
                const Instance& inst = staging_[static_cast<size_t>(i)];
                if (area.empty() || !touches(static_cast<MeshKind>(k), inst, m, rect, area)) continue;
                // Appending in staging order matters for the blended shapes: in another order,
                // overlapping ones would mix to different colours than in a whole frame.
                culled_.push_back(inst);
                ++out.count;
            }
        }
    };
    // An empty box makes `keep` drop the whole pass, leaving ranges with a count of 0 that
    // DrawRange passes over.
    keep(opaqueRanges_, shadowDraws_, lightViewProj_, texels, shadowsDrawn_ ? changedTexels_ : PixelBox{});
    keep(opaqueRanges_, opaqueDraws_, shownHeader_.viewProj, viewport, changedPixels_);
    keep(blendedRanges_, blendedDraws_, shownHeader_.viewProj, viewport, changedPixels_);
    textDrawList_.clear();
    for (const TextDraw& draw : textDraws_) {
        const Instance& inst = staging_[static_cast<size_t>(textFirst_ + draw.instance)];
        if (changedPixels_.empty() || !touches(MeshKind::Quad, inst, shownHeader_.viewProj, viewport, changedPixels_))
            continue;
        textDrawList_.push_back({draw.texture, static_cast<GLsizei>(culled_.size())});
        culled_.push_back(inst);
    }
}

void GlRenderer::Upload() {
    const std::vector<Instance>& drawn = drawsCulled_ ? culled_ : staging_;
    if (drawn.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // Grows by half beyond the need, with 512 as the least: 100 instances make room for 512, and
    // 600 make room for 900.
    if (drawn.size() > instanceCapacity_) instanceCapacity_ = std::max<size_t>(drawn.size() + drawn.size() / 2, 512);
    // Passing no data gives the buffer new storage, so the driver need not wait for earlier draws
    // that still read the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_ * sizeof(Instance)), nullptr,
                 GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(drawn.size() * sizeof(Instance)), drawn.data());
}

bool GlRenderer::FrameChanged(const FrameHeader& header) const {
    // The sizes are compared first because the memcmp below reads the same number of bytes from
    // both arrays. Two frames with nothing staged count as equal there.
    if (!shownValid_ || !(header == shownHeader_) || staging_.size() != shownStaging_.size() ||
        textTextures_ != shownTextTextures_ || canvas_.Changed()) {
        return true;
    }
    // Whole instances compared bit for bit: every drawn value (matrix, colour, picture, rounding) is in them.
    return !staging_.empty() &&
           std::memcmp(staging_.data(), shownStaging_.data(), staging_.size() * sizeof(Instance)) != 0;
}

// Runs only after a frame was really drawn. A skipped frame leaves these copies alone, so later
// frames are still compared with what the framebuffer holds.
void GlRenderer::KeepFrame(const FrameHeader& header) {
    shownValid_ = true;
    shownHeader_ = header;
    shownStaging_.assign(staging_.begin(), staging_.end());
    shownOpaqueRanges_ = opaqueRanges_;
    shownBlendedRanges_ = blendedRanges_;
    shownTextTextures_.assign(textTextures_.begin(), textTextures_.end());
    canvas_.KeepFrame();
}

void GlRenderer::SetInstancePointers(const MeshBuffers& mesh, GLsizei firstInstance) const {
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // GL 3.3 and ES 3.0 have no draw call that takes a first instance, so the start of the range
    // goes into the attribute offsets. They must therefore be set again before each draw.
    const size_t base = static_cast<size_t>(firstInstance) * sizeof(Instance);
    for (GLuint a = 0; a < kInstanceAttributes; ++a) {
        glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<const void*>(base + a * sizeof(glm::vec4)));
    }
}

void GlRenderer::DrawRange(MeshKind kind, const Range& range) { DrawRange(meshes_[static_cast<size_t>(kind)], range); }

void GlRenderer::DrawRange(const MeshBuffers& mesh, const Range& range) {
    if (range.count == 0) return;
    SetInstancePointers(mesh, range.first);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr, range.count);
    ++drawCalls_;
}

// Expects the caller to have set the front-face winding, since culling is switched for each kind
// here. The culling state left behind is that of the last kind.
void GlRenderer::DrawKinds(const std::array<Range, kKinds>& ranges) {
    for (int k = 0; k < kKinds; ++k) {
        if (meshes_[static_cast<size_t>(k)].twoSided) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
        }
        DrawRange(static_cast<MeshKind>(k), ranges[static_cast<size_t>(k)]);
    }
}

// Builds an orthographic light view just large enough for the opaque instances gathered this
// frame. It returns false when there are none, and Render then goes without shadows.
bool GlRenderer::FitShadowView(const glm::vec3& lightDir, glm::mat4& lightViewProj, float& texelWorld) const {
    // Fit the light's box around everything that casts a shadow.
    glm::vec3 lo(1e9f), hi(-1e9f);
    bool any = false;
    for (int k = 0; k < kKinds; ++k) {
        for (const Instance& inst : opaque_[static_cast<size_t>(k)]) {
            const glm::vec3 centre(inst.model[3]);
            const glm::vec3 half = glm::vec3(inst.size) * 0.5f;
            // The radius of a ball around the instance, so the fit holds however it is rotated. A
            // cube of size 1 at scale 1 gives the length of (0.5, 0.5, 0.5), about 0.87.
            const float reach = glm::length(glm::vec3(glm::length(glm::vec3(inst.model[0])) * half.x,
                                                      glm::length(glm::vec3(inst.model[1])) * half.y,
                                                      glm::length(glm::vec3(inst.model[2])) * half.z));
            lo = glm::min(lo, centre - glm::vec3(reach));
            hi = glm::max(hi, centre + glm::vec3(reach));
            any = true;
        }
    }
    if (!any) return false;
    const glm::vec3 centre = (lo + hi) * 0.5f;
    // The floor of 0.5 keeps the projection from collapsing for tiny scenes. Beyond 60 the view no
    // longer grows, so the casters farthest from the centre may fall outside the map.
    const float radius = std::clamp(glm::length(hi - lo) * 0.5f, 0.5f, 60.0f);
    const glm::vec3 dir = glm::normalize(lightDir);
    // lookAt breaks down when the view direction is parallel to `up`, so a light that is nearly
    // vertical uses the z axis instead.
    const glm::vec3 up = std::abs(dir.y) > 0.95f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::mat4 view = glm::lookAt(centre - dir * radius * 2.0f, centre, up);
    // The light's eye stands 2 radii before the centre, so depths from 0.5 to 3.5 radii reach 1.5
    // radii to either side of it.
    const glm::mat4 proj = glm::ortho(-radius, radius, -radius, radius, radius * 0.5f, radius * 3.5f);
    lightViewProj = proj * view;
    // The world width of one shadow texel: a radius of 10 on a 1024 map gives 20 / 1024, about
    // 0.02 units.
    texelWorld = 2.0f * radius / static_cast<float>(std::max(1, settings_.shadowMapSize));
    return true;
}

// Draws depth from the light's view into the shadow map. It leaves its own framebuffer and
// viewport bound, so Render3D has to bind the frame again afterwards.
void GlRenderer::RenderShadows() {
    if (!shadowsDrawn_) return;
    // Only the casters that changed: the rest of the map is the kept frame's, from the same light view.
    if (partial_ && changedTexels_.empty()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, settings_.shadowMapSize, settings_.shadowMapSize);
    // The scissor counts in shadow texels during this pass and is set back to frame pixels at the
    // end. It limits the clear below as well, which is what preserves the rest of the map.
    if (partial_) glScissor(changedTexels_.x, changedTexels_.y, changedTexels_.width, changedTexels_.height);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);  // both faces: thin quads and open shapes cast too
    // Pushes the stored depths slightly away from the light; without it lit surfaces would shadow
    // themselves in stripes.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    shadowProgram_.Use();
    glUniformMatrix4fv(shadowProgram_.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj_));
    // The shadow program shares its vertex source with the mesh program, so both view uniforms are
    // set, here to the same light matrix.
    glUniformMatrix4fv(shadowProgram_.Uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj_));
    for (int k = 0; k < kKinds; ++k) {
        const auto kind = static_cast<MeshKind>(k);
        const Range& range = shadowDraws_[static_cast<size_t>(k)];
        // A shadow a few pixels across shows none of the rounding: the plain stand-in saves most of the triangles.
        const bool rounded = kind == MeshKind::RoundedBox || kind == MeshKind::TileBody;
        DrawRange(rounded ? shadowStandIn_ : meshes_[static_cast<size_t>(k)], range);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    if (partial_) glScissor(changedPixels_.x, changedPixels_.y, changedPixels_.width, changedPixels_.height);
}

void GlRenderer::Render3D(const Camera& camera, int width, int height) {
    // The same fallback direction as in Render, which fits the shadow view with it. If the two
    // differed, shading and shadows would come from different sides.
    const glm::vec3 lightDir = light_ ? light_->direction : glm::vec3(-0.3f, -1.0f, 0.4f);
    const glm::vec3 lightColor = light_ ? light_->color : glm::vec3(1.0f);
    const float ambient = light_ ? light_->ambient : 0.45f;
    RenderShadows();

    frame_.BindForDrawing();
    const glm::ivec4 viewport = ViewportOf(camera.PixelRect());
    glViewport(viewport.x, viewport.y, viewport.z, viewport.w);
    (void)width;
    (void)height;
    const glm::mat4 viewProj = camera.ProjectionMatrix() * camera.ViewMatrix();
    meshProgram_.Use();
    glUniformMatrix4fv(meshProgram_.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniformMatrix4fv(meshProgram_.Uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj_));
    glUniform3fv(meshProgram_.Uniform("uLightDir"), 1, glm::value_ptr(lightDir));
    glUniform3fv(meshProgram_.Uniform("uLightColor"), 1, glm::value_ptr(lightColor));
    glUniform1f(meshProgram_.Uniform("uAmbient"), std::clamp(ambient, 0.0f, 1.0f));
    const glm::vec3 eye = camera.transform().position();
    glUniform3fv(meshProgram_.Uniform("uCameraPos"), 1, glm::value_ptr(eye));
    glUniform1f(meshProgram_.Uniform("uShadowOn"), shadowsDrawn_ ? 1.0f : 0.0f);
    const float texel = settings_.shadowMapSize > 0 ? 1.0f / static_cast<float>(settings_.shadowMapSize) : 0.0f;
    glUniform2f(meshProgram_.Uniform("uShadowTexel"), texel, texel);
    const GLint textMode = meshProgram_.Uniform("uTextMode");
    glUniform1i(textMode, 0);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glActiveTexture(GL_TEXTURE0);
    // Until the sprite array has a texture, the white array takes its place, so the sampler on
    // unit 0 has something complete to read.
    glBindTexture(GL_TEXTURE_2D_ARRAY, sprites_.texture() != 0 ? sprites_.texture() : whiteArray_);

    // The camera's view flips z (the engine's world is left-handed), which turns the winding around.
    glFrontFace(GL_CW);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Opaque shapes come first and write depth, so the blended ones that follow are hidden where
    // something solid stands in front.
    DrawKinds(opaqueDraws_);

    glEnable(GL_BLEND);
    // These factors expect colours already multiplied by their alpha; straight colours would come
    // out too bright at soft edges.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Blended shapes test depth but do not write it, so a transparent one cannot cut out another
    // drawn after it.
    glDepthMask(GL_FALSE);
    // Pictures lie on the surfaces they decorate; the offset keeps them in front.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -4.0f);
    DrawKinds(blendedDraws_);
    if (!textDrawList_.empty()) {
        glDisable(GL_CULL_FACE);
        glUniform1i(textMode, 1);
        glActiveTexture(GL_TEXTURE1);
        // Each text has a texture of its own, so each is a draw of one instance with its texture
        // bound to unit 1.
        for (const TextDraw& draw : textDrawList_) {
            glBindTexture(GL_TEXTURE_2D, draw.texture);
            DrawRange(MeshKind::Quad, {draw.instance, 1});
        }
        glActiveTexture(GL_TEXTURE0);
        glUniform1i(textMode, 0);
    }
    // Undoes the states particular to this pass, so the canvas drawn next does not inherit the
    // offset, the reversed winding or the blocked depth writes.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
}

// Returns true when a new picture was drawn and false when the last one still holds or the
// framebuffer could not be made. The order is fixed: gather, stage, compare, choose what to draw,
// and only then touch the framebuffer.
bool GlRenderer::Render(Context& context, int width, int height) {
    PrepareArt(context);
    // The measured span ends once the draws are chosen. An unchanged frame returns before the
    // result is stored, so gatherCpuSeconds_ keeps its earlier value.
    const double gatherStart = settings_.measureGather ? ThreadCpuSeconds() : 0.0;
    SpriteRegistry& registry = context.Service<SpriteRegistry>();
    if (sprites_.registry() && sprites_.registry() != &registry) sprites_.Register(registry);
    ++frameIndex_;
    sprites_.BeginFrame(frameIndex_);
    drawCalls_ = 0;
    for (auto& v : opaque_) v.clear();
    for (auto& v : blended_) v.clear();
    textInstances_.clear();
    textDraws_.clear();
    light_ = nullptr;

    // Gathered first, drawn after: a frame that would draw the same picture as the last is not drawn.
    Camera* camera = Camera::main();
    FrameHeader header;
    header.width = width;
    header.height = height;
    header.background = camera ? camera->backgroundColor : glm::vec4(0.1f, 0.1f, 0.15f, 1.0f);
    if (camera) {
        // Set before gathering because texts that face the camera and particles build their
        // matrices from it.
        viewRotation_ = glm::mat4_cast(camera->transform().rotation());
        SceneManager& scenes = context.scenes();
        if (Scene* active = scenes.activeScene()) Gather(active->root(), glm::mat4(1.0f));
        Gather(scenes.persistentScene().root(), glm::mat4(1.0f));
        header.hasCamera = 1;
        header.viewProj = camera->ProjectionMatrix() * camera->ViewMatrix();
        header.pixelRect = camera->PixelRect();
        if (light_) {
            header.lightDir = glm::vec4(light_->direction, light_->ambient);
            header.lightColor = glm::vec4(light_->color, 1.0f);
        }
        const glm::vec3 lightDir = light_ ? light_->direction : glm::vec3(-0.3f, -1.0f, 0.4f);
        // Normalizing a direction of zero length would give NaN and spoil the light view, so
        // straight down is used instead.
        lightDir_ = glm::length(lightDir) > 1e-6f ? glm::normalize(lightDir) : glm::vec3(0, -1, 0);
        shadowsDrawn_ = settings_.shadowMapSize > 0 && FitShadowView(lightDir_, lightViewProj_, shadowTexelWorld_);
        header.shadows = shadowsDrawn_ ? 1 : 0;
        if (shadowsDrawn_) header.lightViewProj = lightViewProj_;
    }
    Stage();
    header.textDraws = static_cast<int>(textDraws_.size());
    if (texts_) canvas_.Gather(context, sprites_, *texts_, frameIndex_);
    // Runs after both gathers, once the scene and the canvas have asked for their textures under
    // this frame's number.
    if (texts_) texts_->Evict(frameIndex_, kTextIdleFrames);
    // The framebuffer still holds the last picture, so Present can show it again after this
    // return.
    if (settings_.onlyChanges && !FrameChanged(header)) return false;
    // Must come before Resize, because it compares the requested size with that of the kept frame,
    // whose pixels a partial redraw builds on.
    partial_ = settings_.onlyChanges && settings_.onlyChangedArea && FindChangedArea(header, width, height);
    if (partial_) {
        DrawOnlyChangedArea();
    } else {
        DrawEverything();
    }
    // What is left is the driver's: the GL calls, the raster threads, the resolve.
    if (settings_.measureGather) gatherCpuSeconds_ = ThreadCpuSeconds() - gatherStart;

    std::string error;
    if (!frame_.Resize(width, height, settings_.samples, &error)) {
        Log::Error("GlRenderer: " + error);
        // The kept picture is gone after a failed Resize. Without this, an identical next frame
        // would be taken for unchanged and not drawn.
        shownValid_ = false;
        return false;
    }
    frame_.BindForDrawing();
    glm::vec4 bg = header.background;
    // A canvas quad of one opaque colour over the whole frame, with no shape of the 3D pass beneath it, is
    // the frame's clear, and the quads under it are hidden: a plain screen (the boot screen) draws nothing.
    size_t canvasFirst = 0;
    if (size_t cover = 0; texts_ && staging_.empty() && canvas_.FrameCover(width, height, cover, bg)) {
        // With the covering quad at index 2, drawing starts at 3: quad 2 has become the clear
        // colour, and 0 and 1 lie hidden beneath it.
        canvasFirst = cover + 1;
    }
    // A frame drawn again in part is drawn exactly as a whole one, with every pixel outside the area left.
    lastDrawnArea_ = partial_ ? changedPixels_ : PixelBox{0, 0, width, height};
    if (partial_) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(changedPixels_.x, changedPixels_.y, changedPixels_.width, changedPixels_.height);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    // Clearing depth obeys the depth mask, so writes have to be on before the clear.
    glDepthMask(GL_TRUE);
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Programs only for what is drawn: a frame of clears alone needs none.
    if (camera && !staging_.empty() && ReadyPrograms()) {
        Upload();
        Render3D(*camera, width, height);
    }
    // The 3D pass may have left a smaller camera viewport; this sets the whole frame again for the
    // canvas.
    frame_.BindForDrawing();
    if (texts_ && canvasFirst < canvas_.instanceCount() && ReadyPrograms()) {
        drawCalls_ += canvas_.Draw(width, height, whiteArray_, whiteTexture_, canvasFirst);
    }
    // Blits obey the scissor test, so it goes off before the resolve, which is given its own
    // rectangle, and before Present.
    glDisable(GL_SCISSOR_TEST);
    frame_.Resolve(lastDrawnArea_.x, lastDrawnArea_.y, lastDrawnArea_.width, lastDrawnArea_.height);
    if (settings_.onlyChanges) KeepFrame(header);
    return true;
}

// Gives the eight world corners of a box around an instance. A size of 0.1 with radius 0.045 has
// an inner size of 0.01; for a mesh reaching from -0.5 to 0.5 that is 0.005 each way, and growing
// by 0.045 restores 0.05. Culling and the search for changes both depend on this box being no
// smaller than the drawn shape.
void GlRenderer::WorldBox(MeshKind kind, const Instance& inst, glm::vec3 (&corners)[8]) const {
    const auto k = static_cast<size_t>(kind);
    const glm::vec3 size(inst.size);
    const glm::vec3 radius(inst.radius);
    // As the vertex shader builds the shape: a rounded one is an inner box grown by its radius.
    const bool rounded = radius.x + radius.y + radius.z > 0.0f;
    const glm::vec3 scale = rounded ? glm::max(size - 2.0f * radius, glm::vec3(0.0f)) : size;
    const glm::vec3 a = meshLo_[k] * scale, b = meshHi_[k] * scale;
    const glm::vec3 grow = rounded ? glm::abs(radius) : glm::vec3(0.0f);
    // The min and max put the ends in order, because a negative size would swap them.
    ChangedArea::BoxCorners(inst.model, glm::min(a, b) - grow, glm::max(a, b) + grow, corners);
}

// Finds the frame pixels and shadow texels that differ from the kept frame. Any false return makes
// Render draw the whole frame, so giving up costs time but not correctness.
bool GlRenderer::FindChangedArea(const FrameHeader& header, int width, int height) {
    // Only the same shapes, in the same passes and order, can be drawn again in part.
    if (!shownValid_ || !(header == shownHeader_) || !header.hasCamera || staging_.size() != shownStaging_.size() ||
        opaqueRanges_ != shownOpaqueRanges_ || blendedRanges_ != shownBlendedRanges_ ||
        textTextures_ != shownTextTextures_ || width != frame_.width() || height != frame_.height()) {
        return false;
    }
    // Which pass and mesh each staged instance belongs to.
    const auto kindAt = [this](size_t i, bool& opaque) {
        for (int k = 0; k < kKinds; ++k) {
            const Range& o = opaqueRanges_[static_cast<size_t>(k)];
            const Range& b = blendedRanges_[static_cast<size_t>(k)];
            if (static_cast<GLsizei>(i) >= o.first && static_cast<GLsizei>(i) < o.first + o.count) {
                opaque = true;
                return static_cast<MeshKind>(k);
            }
            if (static_cast<GLsizei>(i) >= b.first && static_cast<GLsizei>(i) < b.first + b.count) {
                opaque = false;
                return static_cast<MeshKind>(k);
            }
        }
        opaque = false;
        return MeshKind::Quad;  // the 3D texts, staged last
    };
    ChangedArea::View view;
    view.viewProj = header.viewProj;
    view.viewport = glm::vec4(ViewportOf(header.pixelRect));
    view.shadows = shadowsDrawn_;
    view.lightViewProj = lightViewProj_;
    view.lightDir = lightDir_;
    view.shadowMapSize = settings_.shadowMapSize;
    view.texelWorld = shadowTexelWorld_;
    // Shadows fall on shapes: nothing below the lowest one receives any.
    view.floorY = 1e30f;
    // Takes the lowest corner over the old and the new shapes, changed or not, since a shadow may
    // fall on one that stood still.
    for (size_t i = 0; i < staging_.size(); ++i) {
        bool opaque = false;
        const MeshKind kind = kindAt(i, opaque);
        for (const Instance* inst : {&staging_[i], &shownStaging_[i]}) {
            glm::vec3 corners[8];
            WorldBox(kind, *inst, corners);
            for (const glm::vec3& c : corners) view.floorY = std::min(view.floorY, c.y);
        }
    }
    changed_.Begin(view);
    for (size_t i = 0; i < staging_.size(); ++i) {
        // The sizes and ranges were found equal above, so index i means the same pass and mesh
        // kind in both arrays.
        if (std::memcmp(&staging_[i], &shownStaging_[i], sizeof(Instance)) == 0) continue;
        bool opaque = false;
        const MeshKind kind = kindAt(i, opaque);
        // Both states count: the old place has to be painted over and the new one drawn.
        for (const Instance* inst : {&staging_[i], &shownStaging_[i]}) {
            glm::vec3 corners[8];
            WorldBox(kind, *inst, corners);
            if (!changed_.AddShape(corners)) return false;
            // Only opaque shapes are drawn into the shadow map, so only they can move a shadow. A
            // blended shape changes just the pixels it covers.
            if (opaque && !changed_.AddCaster(corners)) return false;
        }
    }
    // The canvas adds its own changes to the same area, so one rectangle serves both the 3D pass
    // and the quads over it.
    if (!canvas_.AddChangedArea(changed_)) return false;
    // Two pixels around: multisampled edges and rounding.
    changedPixels_ = changed_.FramePixels(2, width, height);
    changedTexels_ = changed_.ShadowTexels();
    return true;
}

// Works from the kept frame, so it can be called again, at another window size too, without a new
// Render.
void GlRenderer::Present(int windowWidth, int windowHeight) { frame_.PresentToWindow(windowWidth, windowHeight); }

}  // namespace engine
