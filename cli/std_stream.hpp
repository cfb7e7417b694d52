#pragma once
// "-" in place of a file name: standard input where a file is read, standard
// output where one is written, as GNU tools take it. Every subcommand that
// names a file asks here, so the rule lives in one place.

#include <cstdio>
#include <string>
#include <string_view>

namespace solmet::cli {

inline bool names_std_stream(std::string_view path) {
    return path == "-";
}

// How a message names the file: "standard input" or "standard output" for
// "-", else the name as given.
std::string file_shown(const std::string& path, bool written);

// Writes a file through `write(path)` (which returns "" or why it failed)
// into a temporary file, then copies it to standard output: for writers, such
// as the PDF report, that need a file of their own. Returns "" or why it
// failed.
template <typename Writer> std::string write_to_std_output(Writer write);

// The pieces of write_to_std_output: a fresh temporary file's name ("" when
// none can be made), and the copy of a file to standard output ("" or why it
// failed); the file is removed either way.
std::string temporary_file();
std::string move_to_std_output(const std::string& path);

template <typename Writer> std::string write_to_std_output(Writer write) {
    const std::string temp = temporary_file();
    if (temp.empty()) return "no temporary file can be made";
    const std::string why = write(temp);
    if (!why.empty()) {
        std::remove(temp.c_str());
        return why;
    }
    return move_to_std_output(temp);
}

} // namespace solmet::cli
