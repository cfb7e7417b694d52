#include "std_stream.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <unistd.h>

namespace solmet::cli {

std::string file_shown(const std::string& path, bool written) {
    if (names_std_stream(path)) return written ? "standard output" : "standard input";
    return path;
}

std::string temporary_file() {
    std::error_code ec;
    std::string path = (std::filesystem::temp_directory_path(ec) / "solmet-cli-XXXXXX").string();
    if (ec) return {};
    const int fd = ::mkstemp(path.data());
    if (fd < 0) return {};
    ::close(fd);
    return path;
}

std::string move_to_std_output(const std::string& path) {
    if (path.empty()) return {};
    std::FILE* in = std::fopen(path.c_str(), "rb");
    std::string why;
    if (in == nullptr) {
        why = std::strerror(errno);
    } else {
        char buf[65536];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, in)) > 0 && std::cout.write(buf, n)) {
        }
        if (std::ferror(in)) why = std::strerror(errno);
        std::fclose(in);
        std::cout.flush();
        if (!std::cout && why.empty()) why = "cannot write to standard output";
    }
    std::remove(path.c_str());
    return why;
}

} // namespace solmet::cli
