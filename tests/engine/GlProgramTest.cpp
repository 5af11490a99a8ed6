#include <epoxy/gl.h>

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sched.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "HiddenGlContext.h"
#include "engine/Log.h"
#include "engine/backends/gl/GlProgram.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kVertex = "layout(location = 0) in vec4 aPosition;\nuniform float uScale;\n"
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
    flipped[good.size() - 20] ^= 0x40;
    foreign[0] = 'X';
    struct Case {
        const char* what;
        std::string content;
        bool error;
    };
    for (const Case& c : {Case{"a byte of the binary changed", flipped, true}, Case{"cut short", cut, true},
                          Case{"not a program file", foreign, false}}) {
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

}  // namespace
}  // namespace engine
