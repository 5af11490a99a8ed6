#include "engine/backends/gl/GlProgram.h"

#include <vector>

namespace engine {
namespace {

constexpr const char* kDesktopHeader = "#version 330 core\n";
constexpr const char* kEsHeader =
    "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision mediump sampler2DArray;\n"
    "precision mediump sampler2DShadow;\n";

std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    std::vector<char> text(static_cast<size_t>(length > 0 ? length : 1), '\0');
    if (isProgram) {
        glGetProgramInfoLog(object, length, nullptr, text.data());
    } else {
        glGetShaderInfoLog(object, length, nullptr, text.data());
    }
    return std::string(text.data());
}

GLuint Compile(GLenum stage, const char* source, bool gles, std::string* log) {
    const GLuint shader = glCreateShader(stage);
    const char* parts[2] = {gles ? kEsHeader : kDesktopHeader, source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        *log = InfoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GlProgram::~GlProgram() {
    if (program_ != 0) glDeleteProgram(program_);
}

bool GlProgram::Build(const char* name, const char* vertexSource, const char* fragmentSource, bool gles,
                      std::string* error) {
    std::string log;
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, gles, &log);
    if (vs == 0) {
        if (error) *error = std::string(name) + " vertex shader: " + log;
        return false;
    }
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, gles, &log);
    if (fs == 0) {
        glDeleteShader(vs);
        if (error) *error = std::string(name) + " fragment shader: " + log;
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Detached, the shader objects really go, and with them the compiler's copy of each shader; a linked
    // program does not need them.
    glDetachShader(program, vs);
    glDetachShader(program, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        if (error) *error = std::string(name) + " link: " + InfoLog(program, true);
        glDeleteProgram(program);
        return false;
    }
    if (program_ != 0) glDeleteProgram(program_);
    program_ = program;
    return true;
}

}  // namespace engine
