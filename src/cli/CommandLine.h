#pragma once
#include <charconv>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The command lines of tileduel and tileduel-sim: GNU long options read by glibc's getopt_long
// ("--opt value", "--opt=value", unambiguous abbreviations, "--" ends the options), one table per
// program that the parser and the --help text are both made from.
namespace cli {

struct Option {
    const char* name;       // without the leading "--"
    char shortName;         // 0 when the option has no one-letter form
    const char* valueName;  // the value as --help names it ("DIR", "N"); nullptr for a switch
    const char* help;       // its --help text; '\n' starts a new line under the first
};

// An option as the command line gave it, in order: its row in the table and its value.
struct Given {
    size_t option = 0;
    std::string value;
};

struct Read {
    std::vector<Given> given;
    std::string error;  // "--name: why" naming what was wrong; empty when every word is a known option
};

Read ReadCommandLine(const std::vector<std::string>& args, std::span<const Option> table);

// The options' lines of --help: each option with its value name, its text from the 25th column.
std::string OptionsHelp(std::span<const Option> table);

// What --version prints for the program: its name and version, then the copyright and licence lines.
std::string VersionText(const char* program, const char* version);

// A value as an error line shows it: in quotes, control characters escaped and cut to 80 characters, so a
// long or hostile argument never floods the terminal or reaches it raw.
std::string Shown(std::string_view value);

template <class T>
bool ParseNumber(std::string_view text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

}  // namespace cli
