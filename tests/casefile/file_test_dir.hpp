#pragma once
// What the tests of reading and writing the user's files share on every
// system: a case to write, a file's bytes read back, and a folder of each
// test's own.

#include <gtest/gtest.h>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace solmet::test {

inline const std::string a_case =
    R"({"format": "solmet-case", "version": 1, "program": "SOLMET 1"})";

inline std::string contents(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A new, empty folder named after the process and the running test. A
// parameterised test's name has its '/' made '-': after a slash, a name such
// as NUL or CON would be a device on Windows, not a folder.
inline std::filesystem::path fresh_test_dir() {
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(test.begin(), test.end(), '/', '-');
#ifdef _WIN32
    const int pid = _getpid();
#else
    const int pid = getpid();
#endif
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("solmet-files-" + std::to_string(pid) + "-" + test);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

} // namespace solmet::test
