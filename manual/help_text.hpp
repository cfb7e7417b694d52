#pragma once
// What `solmet-cli [SUBCOMMAND] --help` prints, read back into its parts, so
// that the manual page and the shell completion are made from the very text
// the program shows and cannot drift from it.
//
// The help has the layout of CLI11's formatter: description paragraphs, a
// "Usage:" line, sections ("Options:", "Positionals:", "Subcommands:") whose
// entries start two spaces in, with the entry's text after two or more
// blanks or on lines indented further, then the footer paragraphs.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace solmet::manual {

// One option, positional argument or subcommand of a help section.
struct HelpEntry {
    std::vector<std::string> names;    // {"-j", "--jobs"}; a positional's or subcommand's name
    std::string type;                  // "N", "FT", "CASE.solmet"; empty for a flag
    std::vector<std::string> choices;  // the values a FORMAT:{jsonl,csv} takes
    std::string check;                 // any other check of the value: "UINT in [1 - 1024]"
    bool required = false;             // REQUIRED
    bool repeatable = false;           // "...": may be given more than once
    std::vector<std::string> excludes; // "Excludes: --json"
    std::vector<std::string> needs;    // "Needs: --save"
    std::string text;                  // the description, its lines joined by blanks
};

struct HelpSection {
    std::string title; // "Options"
    std::vector<HelpEntry> entries;
};

struct HelpPage {
    std::vector<std::string> description; // paragraphs before "Usage:"
    std::string usage;                    // "solmet-cli batch [OPTIONS] [FILE]"
    std::vector<HelpSection> sections;
    std::vector<std::string> footer; // paragraphs after the sections

    // The section of that title ("Options"); nullptr when the help has none.
    const HelpSection* section(std::string_view title) const;
};

struct HelpFormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads a help text. Lines of one paragraph are joined by a blank; a blank
// line ends a paragraph. Throws HelpFormatError when there is no "Usage:" line
// or an entry line comes outside a section.
HelpPage parse_help(std::string_view text);

// The parts of an entry's left column: "--format FORMAT:{jsonl,csv} Excludes: --json".
HelpEntry parse_entry_head(std::string_view head);

} // namespace solmet::manual
