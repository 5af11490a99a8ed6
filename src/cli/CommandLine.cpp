/*
 * Reads a command line against a table of options with getopt_long and prints the same table as
 * help text. ReadCommandLine derives the long and short option lists from the table, records each
 * match as a row number with its value, and stops at the first error, which it words itself. Shown
 * makes typed text printable for those messages. The parser's position lives in getopt's global
 * variables, so two calls must not run at the same time.
 */
#include "cli/CommandLine.h"

#include <getopt.h>

#include <cstdio>

namespace cli {

namespace {

// Starting at 256 keeps row values apart from single-byte option letters and from the ':' and '?'
// that report errors.
constexpr int FirstLong = 256;  // getopt_long's value of table row i is FirstLong + i
constexpr size_t ShownMax = 80;

// What the user typed as the option's name: "--levels" of "--levels=3".
std::string TypedName(const char* word) {
    const std::string_view text(word);
    return std::string(text.substr(0, text.find('=')));
}

std::string NameOf(const Option& o) { return std::string("--") + o.name; }

}  // namespace

std::string Shown(std::string_view value) {
    std::string out = "'";
    size_t kept = 0;
    for (unsigned char c : value) {
        // Counts input bytes, not escaped output, and cuts only when an 81st byte arrives, so a
        // value of exactly 80 is shown whole.
        if (kept == ShownMax) {
            // Never cut inside a UTF-8 sequence: a last character missing some of its bytes is dropped whole.
            size_t lead = out.size() - 1;
            while (lead > 1 && (static_cast<unsigned char>(out[lead]) & 0xC0) == 0x80) --lead;
            const unsigned char first = static_cast<unsigned char>(out[lead]);
            // The lead byte tells the sequence's length: 0xE2 promises 3 bytes, so if only 2 were
            // copied, both are dropped.
            const size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
            if (out.size() - lead < length) out.resize(lead);
            return out + "...' (" + std::to_string(value.size()) + " bytes)";
        }
        if (c < 0x20 || c == 0x7F) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
        ++kept;
    }
    return out + "'";
}

Read ReadCommandLine(const std::vector<std::string>& args, std::span<const Option> table) {
    Read r;
    // getopt_long reorders its argv: it gets copies.
    std::vector<std::string> words;
    words.reserve(args.size() + 1);
    words.emplace_back("tileduel");
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into the strings' own buffers, so `words` must not change from here on.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());

    std::vector<option> longs;
    std::string shorts = ":";  // a leading ':' tells a missing value apart from an unknown option
    for (size_t i = 0; i < table.size(); ++i) {
        const Option& o = table[i];
        longs.push_back(
            {o.name, o.valueName ? required_argument : no_argument, nullptr, FirstLong + static_cast<int>(i)});
        if (o.shortName) {
            shorts += o.shortName;
            if (o.valueName) shorts += ':';
        }
    }
    // getopt_long finds the end of the list by this all-zero row.
    longs.push_back({nullptr, 0, nullptr, 0});

    // Turns a getopt code into a table row: long values by subtraction, short letters by search.
    // The test against 0 keeps an empty optopt from matching a row that has no short name.
    auto rowOf = [&](int c) -> int {
        if (c >= FirstLong && c < FirstLong + static_cast<int>(table.size())) return c - FirstLong;
        for (size_t i = 0; i < table.size(); ++i) {
            if (c != 0 && table[i].shortName == c) return static_cast<int>(i);
        }
        return -1;
    };
    optind = 0;  // glibc: start afresh, as each call reads a new command line
    opterr = 0;  // errors are ours to word
    for (;;) {
        const int c = getopt_long(argc, argv.data(), shorts.c_str(), longs.data(), nullptr);
        if (c == -1) break;
        const int row = rowOf(c);
        if (row >= 0) {
            // A repeated option gives one entry per use, in the order typed; an option without a
            // value gets an empty string.
            r.given.push_back({static_cast<size_t>(row), optarg ? optarg : ""});
            continue;
        }
        const int known = rowOf(optopt);
        // For a long option, getopt has already stepped past the faulty word, so it lies one
        // before optind.
        const char* word = optind >= 1 && optind <= argc ? argv[optind - 1] : "";
        if (c == ':') {
            r.error = (known >= 0 ? NameOf(table[known]) : TypedName(word)) + ": expects " +
                      (known >= 0 ? table[known].valueName : "a value") + " (see --help)";
        } else if (known >= 0 && word[0] == '-' && word[1] == '-') {
            r.error = NameOf(table[known]) + ": takes no value, got " + Shown(word);
        } else if (optopt != 0 && optopt < FirstLong) {
            r.error = Shown(std::string("-") + static_cast<char>(optopt)) + ": unknown option (see --help)";
        } else {
            // An unknown name, or an abbreviation that fits more than one option.
            const std::string typed = TypedName(word);
            std::string fits;
            for (const Option& o : table) {
                // Matches by prefix: if the table held --help and --height, --he would list both.
                // The length test stops a bare "--" from matching everything.
                if (typed.size() > 2 && NameOf(o).rfind(typed, 0) == 0) fits += (fits.empty() ? "" : ", ") + NameOf(o);
            }
            r.error = Shown(typed) == "'" + typed + "'" ? typed : Shown(typed);  // quoted only when cut or escaped
            r.error += fits.empty() ? ": unknown option (see --help)" : ": ambiguous, it could be " + fits;
        }
        return r;
    }
    // getopt_long moves plain arguments behind the options, so the first leftover stands at
    // optind.
    if (optind < argc) r.error = Shown(argv[optind]) + ": unexpected argument (every option starts with --)";
    return r;
}

std::string VersionText(const char* program, const char* version) {
    return std::string(program) + " " + version +
           "\nCopyright (c) 2027 The Tile Duel developers.\n"
           "This is free software under the MIT licence; there is NO warranty.\n";
}

std::string OptionsHelp(std::span<const Option> table) {
    constexpr size_t Column = 24;
    std::string out;
    for (const Option& o : table) {
        std::string head = std::string("  --") + o.name;
        if (o.valueName) head += std::string(" ") + o.valueName;
        out += head;
        // Help starts at column 24: "  --seed N" has 10 characters and gets 14 spaces. A head
        // longer than 22 gets just two, pushing its text to the right.
        out += head.size() + 2 <= Column ? std::string(Column - head.size(), ' ') : "  ";
        for (const char* p = o.help; *p; ++p) {
            out += *p;
            if (*p == '\n') out += std::string(Column, ' ');
        }
        out += '\n';
    }
    return out;
}

}  // namespace cli
