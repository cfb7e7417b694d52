#include "std_stream.hpp"

namespace solmet::cli {

std::string file_shown(const std::string& path, bool written) {
    if (names_std_stream(path)) return written ? "standard output" : "standard input";
    return path;
}

} // namespace solmet::cli
