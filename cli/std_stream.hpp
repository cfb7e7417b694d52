#pragma once
// "-" in place of a file name: standard input where a file is read, standard
// output where one is written, as GNU tools take it. Every subcommand that
// names a file asks here, so the rule lives in one place.

#include <string>
#include <string_view>

namespace solmet::cli {

inline bool names_std_stream(std::string_view path) {
    return path == "-";
}

// How a message names the file: "standard input" or "standard output" for
// "-", else the name as given.
std::string file_shown(const std::string& path, bool written);

} // namespace solmet::cli
