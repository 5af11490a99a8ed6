#pragma once
// A command line written as one string in a test's table, split at spaces into its words.
#include <sstream>
#include <string>
#include <vector>

namespace clitest {

inline std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

}  // namespace clitest
