#include <epoxy/gl.h>

#include <gtest/gtest.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "HiddenGlContext.h"
#include "engine/Log.h"
#include "engine/backends/gl/GlProgram.h"
#include "engine/backends/gl/GlRenderer.h"
#include "engine/backends/sdl/ShaderCompileProcess.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kVertex =
    "layout(location = 0) in vec4 aPosition;\nuniform float uScale;\n"
    "void main() { gl_Position = aPosition * uScale; }\n";
constexpr const char* kFragment = "out vec4 fragColor;\nuniform vec4 uColor;\nvoid main() { fragColor = uColor; }\n";

class GlProgramTest : public HiddenGlTest {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        HiddenGlTest::SetUp();
        if (IsSkipped()) return;
        GLint formats = 0;
        glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
        if (formats <= 0) GTEST_SKIP() << "the driver keeps no program binaries";
        char pattern[] = "/tmp/tileduel-programs-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        path_ = GlProgram::BinaryPath(dir_, "test");
    }
    void TearDown() override {
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    static ino_t Inode(const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
    }
    // Builds the program and checks it works: both uniforms are there.
    void ExpectBuilt(const char* fragment = kFragment) {
        GlProgram program;
        std::string error;
        ASSERT_TRUE(program.Build("test", kVertex, fragment, false, &error, dir_)) << error;
        EXPECT_GE(program.Uniform("uScale"), 0);
        EXPECT_GE(program.Uniform("uColor"), 0);
    }

    std::string dir_, path_;
};

// The first build keeps the driver's binary; the next loads it without writing it again; a damaged, stale or
// foreign file is compiled afresh and replaced, with an error line only for the damaged one.
TEST_F(GlProgramTest, TheLinkedProgramIsKeptAndLoadedUntilItCannotBe) {
    ExpectBuilt();
    ASSERT_TRUE(fs::exists(path_));
    const ino_t kept = Inode(path_);
    ExpectBuilt();
    EXPECT_EQ(Inode(path_), kept) << "loaded, not compiled and written again";

    const std::string good = [this] {
        std::ifstream in(path_, std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }();
    ASSERT_GT(good.size(), 64u);
    std::string flipped = good, cut = good.substr(0, good.size() / 2), foreign = good;
    // One bit changes near the end, at byte 980 of a 1000-byte file, so the start stays intact.
    flipped[good.size() - 20] ^= 0x40;
    foreign[0] = 'X';
    struct Case {
        const char* what;
        std::string content;
        bool error;
    };
    for (const Case& c : {Case{"a byte of the binary changed", flipped, true}, Case{"cut short", cut, true},
                          Case{"not a program file", foreign, false}}) {
        // The stream truncates and rewrites the same file, so the inode has to be taken after this
        // and before the build.
        std::ofstream(path_, std::ios::binary) << c.content;
        const ino_t damaged = Inode(path_);
        const int errors = Log::Count(Log::Level::Error);
        ExpectBuilt();
        EXPECT_EQ(Log::Count(Log::Level::Error) > errors, c.error) << c.what;
        const ino_t replaced = Inode(path_);
        EXPECT_NE(replaced, damaged) << c.what << ": replaced by the program compiled again";
        ExpectBuilt();
        EXPECT_EQ(Inode(path_), replaced) << c.what << ": and that one is loaded next time";
    }
    // Other sources: compiled and kept anew.
    const ino_t before = Inode(path_);
    ExpectBuilt("out vec4 fragColor;\nuniform vec4 uColor;\nvoid main() { fragColor = uColor * 0.5; }\n");
    EXPECT_NE(Inode(path_), before);
}

// Run on fewer processors (as under taskset), the driver would refuse the kept binary: that run keeps one of
// its own beside it, and the first is still there, unchanged, for runs like the first.
TEST_F(GlProgramTest, AnotherProcessorCountKeepsItsOwnBinary) {
    ExpectBuilt();
    ASSERT_TRUE(fs::exists(path_));
    const ino_t kept = Inode(path_);
    cpu_set_t all, one;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    if (CPU_COUNT(&all) < 2) GTEST_SKIP() << "one processor only";
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &one);
            break;
        }
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const std::string pinned = GlProgram::BinaryPath(dir_, "test");
    ExpectBuilt();
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    EXPECT_NE(pinned, path_);
    EXPECT_TRUE(fs::exists(pinned));
    EXPECT_EQ(Inode(path_), kept) << "the first binary stays";
}

// The renderer's programs compiled by a helper process, or here when the helper fails.
class ShaderHelperTest : public GlProgramTest {
protected:
    void SetUp() override {
        GlProgramTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        root_ = dir_;
        dir_ = root_ + "/tileduel";
        fs::create_directories(dir_);
    }
    // A renderer keeping its programs in dir_, with `helper` standing for the helper process: Init starts
    // it and goes on without waiting when a binary is not kept; the programs are got (the helper waited
    // for) when a frame first needs them. Returns how often the helper was started.
    int ExpectInit(std::function<bool()> helper) {
        GlRenderer::Settings settings;
        settings.atlasCacheDir = dir_;
        int started = 0, waited = 0;
        settings.startProgramsElsewhere = [&] { ++started; };
        settings.compileProgramsElsewhere = [&] { return ++waited, helper(); };
        GlRenderer renderer(settings);
        std::string error;
        EXPECT_TRUE(renderer.Init(&error)) << error;
        EXPECT_EQ(waited, 0) << "Init never waits for the helper";
        EXPECT_TRUE(renderer.ReadyPrograms());
        EXPECT_EQ(waited, started);
        return started;
    }
    // A later start finds the three binaries good: it loads them and asks no helper.
    void ExpectKeptForTheNextStart() {
        int asked = 0;
        EXPECT_EQ(ExpectInit([&] { return ++asked, false; }), 0);
        EXPECT_EQ(asked, 0);
        EXPECT_TRUE(AllKept());
    }
    bool AllKept() const {
        for (const char* name : {"mesh", "shadow", "canvas"}) {
            if (!fs::exists(GlProgram::BinaryPath(dir_, name))) return false;
        }
        return true;
    }
    std::string root_;
};

TEST_F(ShaderHelperTest, ProgramsTheHelperKeptAreLoaded) {
    EXPECT_FALSE(AllKept());
    int asked = 0;
    const int infos = Log::Count(Log::Level::Info), errors = Log::Count(Log::Level::Error);
    ExpectInit([&] {
        ++asked;
        std::string error;
        return GlRenderer::KeepPrograms(false, dir_, &error);
    });
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Log::Count(Log::Level::Info), infos) << "nothing compiled here, nothing to tell";
    EXPECT_EQ(Log::Count(Log::Level::Error), errors);
    ExpectKeptForTheNextStart();
}

TEST_F(ShaderHelperTest, AFailedHelperOrBinariesNotLoadedAreCompiledHere) {
    struct Case {
        const char* what;
        std::function<bool(const std::string& dir)> helper;
        int infoLines;
    };
    const Case cases[] = {
        {"the helper failed (it told why itself)", [](const std::string&) { return false; }, 0},
        {"the helper said it kept them but did not", [](const std::string&) { return true; }, 1},
        {"the helper left damaged files",
         [](const std::string& dir) {
             for (const char* name : {"mesh", "shadow", "canvas"}) {
                 std::ofstream(GlProgram::BinaryPath(dir, name), std::ios::binary) << "TDSHADER and then nothing good";
             }
             return true;
         },
         1},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const int infos = Log::Count(Log::Level::Info);
        ExpectInit([&] { return c.helper(dir_); });
        EXPECT_EQ(Log::Count(Log::Level::Info) - infos, c.infoLines) << c.what;
        ExpectKeptForTheNextStart();
    }
}

// The real helper: the game's own executable started with its one fixed option.
TEST_F(ShaderHelperTest, TheGamesHelperKeepsTheProgramsAndAMissingOneIsToldOnce) {
    const char* saved = std::getenv("XDG_CACHE_HOME");
    const std::string savedCache = saved ? saved : "";
    setenv("XDG_CACHE_HOME", root_.c_str(), 1);
    ShaderCompileProcess helper;
    ASSERT_TRUE(helper.Start(TILEDUEL_BINARY));
    const bool kept = helper.Wait();
    EXPECT_TRUE(helper.Wait()) << "asked again, the same answer";
    if (saved) {
        setenv("XDG_CACHE_HOME", savedCache.c_str(), 1);
    } else {
        unsetenv("XDG_CACHE_HOME");
    }
    ASSERT_TRUE(kept);
    ExpectKeptForTheNextStart();

    const int infos = Log::Count(Log::Level::Info);
    ShaderCompileProcess missing;
    EXPECT_FALSE(missing.Start(root_ + "/no-such-game"));
    EXPECT_FALSE(missing.Wait());
    EXPECT_EQ(Log::Count(Log::Level::Info) - infos, 1);
}

}  // namespace
}  // namespace engine
