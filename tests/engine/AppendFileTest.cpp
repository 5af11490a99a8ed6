#include "engine/AppendFile.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

class AppendFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tileduel-append-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    static std::string Text(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    bool Append(const std::string& path, const std::string& line, std::uint64_t cap = 0, std::string* error = nullptr) {
        std::FILE* file = engine::OpenAppendFile(path, error, cap);
        if (!file) return false;
        std::fputs(line.c_str(), file);
        std::fclose(file);
        return true;
    }
    std::string dir_;
};

// A symlink planted where the log goes is refused, whether its target exists or not: nothing is appended
// to, or created at, the target.
TEST_F(AppendFileTest, ASymlinkIsRefusedAndItsTargetLeftAlone) {
    const std::string target = dir_ + "/target", missing = dir_ + "/missing", log = dir_ + "/tileduel.log";
    std::ofstream(target) << "theirs\n";
    for (const std::string& to : {target, missing}) {
        SCOPED_TRACE(to);
        fs::remove(log);
        fs::create_symlink(to, log);
        std::string error;
        EXPECT_FALSE(Append(log, "ours\n", 0, &error));
        EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
    }
    EXPECT_EQ(Text(target), "theirs\n");
    EXPECT_FALSE(fs::exists(missing));
}

// Past the cap at open the file becomes <path>.1 (the older one replaced) and a new file starts.
TEST_F(AppendFileTest, AFilePastItsCapIsRotatedKeepingOneOlderFile) {
    const std::string log = dir_ + "/tileduel.log";
    const std::string big(100, 'a');
    ASSERT_TRUE(Append(log, big + "\n", 64));
    ASSERT_TRUE(Append(log, "second\n", 64));  // 101 bytes at open: rotated
    EXPECT_EQ(Text(log + ".1"), big + "\n");
    EXPECT_EQ(Text(log), "second\n");
    ASSERT_TRUE(Append(log, "third\n", 64));  // under the cap: appended
    EXPECT_EQ(Text(log), "second\nthird\n");
    ASSERT_TRUE(Append(log, big + "\n", 64));
    ASSERT_TRUE(Append(log, "fourth\n", 64));
    EXPECT_EQ(Text(log + ".1"), "second\nthird\n" + big + "\n") << "only one older file is kept";
    EXPECT_EQ(Text(log), "fourth\n");
}

}  // namespace
