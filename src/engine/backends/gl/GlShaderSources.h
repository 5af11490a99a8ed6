#pragma once

namespace engine::shaders {

// GLSL bodies without the version line (GlProgram adds it for desktop GL or GLES). Every fragment shader
// writes premultiplied colour; textures are uploaded premultiplied.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kShadowFragment;
extern const char* const kCanvasVertex;
extern const char* const kCanvasFragment;

}  // namespace engine::shaders
