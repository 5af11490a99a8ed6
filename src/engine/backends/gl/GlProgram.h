#pragma once
#include "engine/backends/gl/Gl.h"

#include <string>

namespace engine {

// A linked shader program. Sources are written once for OpenGL 3.3 core and OpenGL ES 3.0: the version line
// (and the ES precision defaults) are put in front when compiling.
class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links; on failure `error` names the program and holds the driver's log. With a cache
    // directory the linked program is kept there as the driver's binary (BinaryPath), and a later
    // start whose sources and driver match loads it instead: compiling GLSL at all makes the driver set up
    // its compiler, about 9 MB that stay for the whole run. A missing, stale or damaged file is compiled
    // afresh and replaced.
    // Without `loadKept` it compiles (and keeps) without trying the kept binary first.
    bool Build(const char* name, const char* vertexSource, const char* fragmentSource, bool gles, std::string* error,
               const std::string& cacheDir = {}, bool loadKept = true);
    // Only the kept binary of `cacheDir`, never compiling: false when it is missing, stale, damaged or refused
    // (Build logs the same lines; without `tell`, nothing).
    bool Load(const char* name, const char* vertexSource, const char* fragmentSource, bool gles,
              const std::string& cacheDir, bool tell = true);
    // Where the program `name` is kept in `cacheDir`: "shader-<name>-<machine>.bin", <machine> a hash of the
    // driver's strings and the processors this process may run on (a software driver's binaries depend on
    // them), so another driver build or processor count keeps binaries of its own instead of replacing
    // these. Needs the GL context.
    static std::string BinaryPath(const std::string& cacheDir, const char* name);
    GLuint id() const { return program_; }
    GLint Uniform(const char* name) const { return glGetUniformLocation(program_, name); }
    void Use() const { glUseProgram(program_); }

private:
    GLuint program_ = 0;
};

}  // namespace engine
