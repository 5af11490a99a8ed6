/*
 * Turns a pair of GLSL sources into a linked program and keeps the driver's binary on disk so that
 * a later start can skip compiling. Build tries Load first when allowed, then compiles, links and
 * saves; Load only reads. A binary is accepted when the key stored in it matches a hash of the
 * sources and the machine, its checksum holds and the driver links it. Both replace program_ only
 * after success, so a failed attempt leaves an earlier program in use. The GL context must be
 * current.
 */
#include "engine/backends/gl/GlProgram.h"

#include <unistd.h>
#ifdef __linux__
#include <sched.h>
#endif

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/Log.h"
#include "engine/backends/gl/SpriteAtlasCache.h"

namespace engine {
namespace {

constexpr const char* kDesktopHeader = "#version 330 core\n";
constexpr const char* kEsHeader =
    "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision mediump sampler2DArray;\n"
    "precision mediump sampler2DShadow;\n";

// The reported length counts the closing zero and is 0 when there is no log. The buffer keeps at
// least one zero byte, so the string made from it is then simply empty.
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

// Returns 0 after filling `log` when compiling fails; otherwise the caller owns the shader and has
// to delete it.
GLuint Compile(GLenum stage, const char* source, bool gles, std::string* log) {
    const GLuint shader = glCreateShader(stage);
    // GL joins the two strings as one source. The version line has to come before any other code,
    // which is why the header goes first and the sources carry none of their own.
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

constexpr char kBinaryMagic[8] = {'T', 'D', 'S', 'H', 'A', 'D', 'E', 'R'};
constexpr std::uint32_t kBinaryVersion = 1;
// 64 MiB. It bounds the length read from a file before a buffer of that size is made, and
// SaveBinary keeps nothing that LoadBinary would refuse for its size.
constexpr std::uint32_t kMaxBinaryBytes = 64u << 20;

// The driver that compiles, and what of the machine its binaries may depend on: llvmpipe refuses a binary
// made with another number of processors (its thread count follows them, or LP_NUM_THREADS).
std::string Machine() {
    std::string machine;
    for (GLenum what : {GL_VENDOR, GL_RENDERER, GL_VERSION, GL_SHADING_LANGUAGE_VERSION}) {
        const auto* text = reinterpret_cast<const char*>(glGetString(what));
        machine += text ? text : "";
        machine += '\n';
    }
    long processors = sysconf(_SC_NPROCESSORS_ONLN);
#ifdef __linux__
    cpu_set_t set;
    // The process's own CPU mask wins over the count of online processors: pinned to 2 of 8, it
    // counts 2. If the call fails, the sysconf number stays.
    if (sched_getaffinity(0, sizeof set, &set) == 0) processors = CPU_COUNT(&set);
#endif
    machine += "processors " + std::to_string(processors) + "\n";
    if (const char* threads = std::getenv("LP_NUM_THREADS")) machine += std::string("LP_NUM_THREADS ") + threads + "\n";
    return machine;
}

// What a kept program binary is valid for: the sources as compiled and the driver that compiled them.
std::string BinaryKey(const char* vertexSource, const char* fragmentSource, bool gles) {
    std::string key = gles ? kEsHeader : kDesktopHeader;
    key += vertexSource;
    key += '\n';
    key += fragmentSource;
    key += '\n';
    key += Machine();
    return SpriteAtlasCache::HashText(key);
}

std::uint64_t BytesChecksum(const std::vector<std::uint8_t>& bytes) {
    StreamChecksum sum;
    sum.Add(bytes.data(), bytes.size());
    return sum.Value();
}

// The kept binary of `path` linked into `program`; false (with `tell`, an info line when it is only missing
// or stale, an error when damaged) when it cannot be used.
bool LoadBinary(const std::string& path, const std::string& key, GLuint program, bool tell) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    char magic[sizeof kBinaryMagic] = {};
    std::uint32_t version = 0, format = 0, length = 0;
    char storedKey[16] = {};
    std::uint64_t stored = 0;
    std::vector<std::uint8_t> bytes;
    bool ok = std::fread(magic, 1, sizeof magic, file) == sizeof magic &&
              std::memcmp(magic, kBinaryMagic, sizeof magic) == 0 &&
              std::fread(&version, sizeof version, 1, file) == 1 &&
              std::fread(storedKey, 1, sizeof storedKey, file) == sizeof storedKey;
    // Kept apart from `ok` to choose the message: a wrong magic, version or key, or a file that
    // ends within them, counts as stale. Only what fails after this point is reported as damaged.
    const bool current = ok && version == kBinaryVersion && std::string(storedKey, sizeof storedKey) == key;
    ok = current && std::fread(&format, sizeof format, 1, file) == 1 &&
         std::fread(&length, sizeof length, 1, file) == 1 && length > 0 && length <= kMaxBinaryBytes;
    if (ok) {
        bytes.resize(length);
        // The end of file must follow the checksum directly, so trailing bytes make the file
        // damaged just as a short one does.
        ok = std::fread(bytes.data(), 1, length, file) == length && std::fread(&stored, sizeof stored, 1, file) == 1 &&
             std::fgetc(file) == EOF && stored == BytesChecksum(bytes);
    }
    std::fclose(file);
    if (!current) {
        if (tell)
            Log::Info("GlProgram: " + path + " was compiled from other sources or by another driver; compiling afresh");
        return false;
    }
    if (!ok) {
        if (tell) Log::Error("GlProgram: " + path + " is damaged; compiling the program afresh");
        return false;
    }
    // A file that passes the checks can still be refused, since the driver alone decides whether
    // it takes a binary. The link status is the answer, as after an ordinary link.
    glProgramBinary(program, format, bytes.data(), static_cast<GLsizei>(length));
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE && tell) Log::Info("GlProgram: the driver refused " + path + "; compiling afresh");
    return linked == GL_TRUE;
}

// Keeps the linked program's binary in `path` (written aside and renamed into place); logs when it cannot.
void SaveBinary(const std::string& path, const std::string& key, GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0 || static_cast<std::uint32_t>(length) > kMaxBinaryBytes) return;
    std::vector<std::uint8_t> bytes(static_cast<size_t>(length));
    GLenum format = 0;
    GLsizei written = 0;
    glGetProgramBinary(program, length, &written, &format, bytes.data());
    if (written <= 0) return;
    // The driver may write fewer bytes than it announced; the length field and the checksum have
    // to cover the written ones only.
    bytes.resize(static_cast<size_t>(written));
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // The process id keeps two processes that save the same program from writing into one
    // temporary file. The rename then swaps the finished file in, so a reader finds the old one or
    // the new one, not half of either.
    const std::string temp = path + ".tmp." + std::to_string(::getpid());
    std::FILE* file = std::fopen(temp.c_str(), "wb");
    const std::uint32_t version = kBinaryVersion, format32 = format,
                        length32 = static_cast<std::uint32_t>(bytes.size());
    const std::uint64_t sum = BytesChecksum(bytes);
    bool ok = file && std::fwrite(kBinaryMagic, 1, sizeof kBinaryMagic, file) == sizeof kBinaryMagic &&
              std::fwrite(&version, sizeof version, 1, file) == 1 && std::fwrite(key.data(), 1, 16, file) == 16 &&
              std::fwrite(&format32, sizeof format32, 1, file) == 1 &&
              std::fwrite(&length32, sizeof length32, 1, file) == 1 &&
              std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() &&
              std::fwrite(&sum, sizeof sum, 1, file) == 1;
    // The file is closed even after a failed write, and the result of closing counts too: buffered
    // bytes may reach the disk only then.
    if (file) ok = std::fclose(file) == 0 && ok;
    if (ok && std::rename(temp.c_str(), path.c_str()) == 0) return;
    std::remove(temp.c_str());
    Log::Error("GlProgram: cannot keep the compiled program in " + path + "; the next start compiles it again");
}

}  // namespace

GlProgram::~GlProgram() {
    if (program_ != 0) glDeleteProgram(program_);
}

// The file name hashes the machine alone, so a program whose sources changed lands on the same
// name and replaces the old file. The full key inside the file tells the two apart, and also
// covers two machines whose first 8 characters agree.
std::string GlProgram::BinaryPath(const std::string& cacheDir, const char* name) {
    return cacheDir + "/shader-" + name + "-" + SpriteAtlasCache::HashText(Machine()).substr(0, 8) + ".bin";
}

bool GlProgram::Load(const char* name, const char* vertexSource, const char* fragmentSource, bool gles,
                     const std::string& cacheDir, bool tell) {
    GLint formats = 0;
    if (!cacheDir.empty()) glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    // An empty cache directory leaves `formats` at 0, as does a driver without binary formats;
    // both end here before a program is created.
    if (formats <= 0) return false;
    const GLuint program = glCreateProgram();
    // The binary goes into a fresh program object, so a refusal costs nothing but that object and
    // program_ stays as it was.
    if (!LoadBinary(BinaryPath(cacheDir, name), BinaryKey(vertexSource, fragmentSource, gles), program, tell)) {
        glDeleteProgram(program);
        return false;
    }
    if (program_ != 0) glDeleteProgram(program_);
    program_ = program;
    return true;
}

bool GlProgram::Build(const char* name, const char* vertexSource, const char* fragmentSource, bool gles,
                      std::string* error, const std::string& cacheDir, bool loadKept) {
    GLint formats = 0;
    if (!cacheDir.empty()) glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    const bool keep = formats > 0;
    if (keep && loadKept && Load(name, vertexSource, fragmentSource, gles, cacheDir)) return true;
    const std::string path = keep ? BinaryPath(cacheDir, name) : std::string();
    const std::string key = keep ? BinaryKey(vertexSource, fragmentSource, gles) : std::string();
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
    // The hint has to be set before linking to apply to that link; SaveBinary asks for the binary
    // afterwards.
    if (keep) glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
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
    // The result of saving is not reported back: a program that could not be kept is still linked
    // and usable for this run.
    if (keep) SaveBinary(path, key, program);
    if (program_ != 0) glDeleteProgram(program_);
    program_ = program;
    return true;
}

}  // namespace engine
