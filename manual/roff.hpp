#pragma once
// The help's parts as manual page source (man(7) macros), and as the words
// a shell completion offers.

#include "help_text.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace solmet::manual {

// Prose as roff text: backslashes escaped, `quoted commands` in bold, the
// dashes of options (--width, -o) and of solmet-cli as minus signs (and
// those words never hyphenated), other
// characters than ASCII as \[uXXXX] escapes, a leading "." or "'" made
// harmless. The result is one input line (without its newline).
std::string roff_text(std::string_view prose);

// The option or argument as the head of a tagged paragraph:
// "\fB\-j\fR, \fB\-\-jobs\fR \fIN\fR".
std::string roff_entry_head(const HelpEntry& entry);

// A section's entries as tagged paragraphs (.TP), each with its text and what
// the help says of it besides: required, repeatable, its values, its range,
// what it excludes or needs.
std::string roff_entries(const HelpSection& section);

// One subcommand as a subsection (.SS): its description, its usage, its
// arguments and options, and the footer paragraphs that are its own
// (`shared_footer`, the paragraphs every subcommand repeats, left out).
std::string roff_subcommand(std::string_view name, const HelpPage& page,
                            const std::vector<std::string>& shared_footer);

// The names of the options of the page's "Options" section: every name of
// every option ("-h", "--help", "--json"), or of those that take a value.
std::vector<std::string> option_names(const HelpPage& page, bool valued_only);

// The values the option of that name takes, as the help lists them
// ({jsonl,csv}); empty when it lists none.
std::vector<std::string> option_choices(const HelpPage& page, std::string_view option);

} // namespace solmet::manual
