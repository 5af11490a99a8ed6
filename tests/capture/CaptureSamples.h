#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "capture/UAHelper.h"

namespace capturetest {

// The settings of a sample capture file in assets/capture/; a file that does not parse fails the test.
inline UAHelperSettings SampleFile(const std::string& name) {
    std::ifstream file(std::string(TILEDUEL_SOURCE_ASSETS) + "/capture/" + name);
    std::stringstream text;
    text << file.rdbuf();
    UAHelperSettings settings;
    std::string error;
    EXPECT_TRUE(UAHelperSettings::Parse(text.str(), settings, error)) << name << ": " << error;
    return settings;
}

}  // namespace capturetest
