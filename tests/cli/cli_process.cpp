// What runs solmet-cli the same way everywhere: the temporary files, and the
// check of every JSON answer against the schema. Starting the process is
// cli_process_posix.cpp's or cli_process_windows.cpp's.

#include "cli_process.hpp"

#include "json_schema.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace solmet::cli::testing {

namespace {

int process_id() {
#ifdef _WIN32
    return _getpid();
#else
    return getpid();
#endif
}

} // namespace

Args with(Args args, const Args& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

TempFile::TempFile(std::string_view content) {
    static int count = 0;
    path_ = (std::filesystem::temp_directory_path() /
             ("solmet-cli-test-" + std::to_string(process_id()) + "-" + std::to_string(++count)))
                .string();
    std::ofstream(path_, std::ios::binary) << content;
}

TempFile::~TempFile() {
    std::filesystem::remove(path_);
}

std::string TempFile::content() const {
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void check_json_output(const std::vector<std::string>& args, const std::string& out) {
    if (args.empty()) return;
    const auto has = [&](std::string_view a) {
        return std::find(args.begin(), args.end(), a) != args.end();
    };
    const auto format_is = [&](std::string_view f) {
        const auto at = std::find(args.begin(), args.end(), "--format");
        return at != args.end() && at + 1 != args.end() && *(at + 1) == f;
    };
    if (has("--help") || has("-h") || has("--version")) return;
    std::string def = args[0] == "open" ? "run" : args[0];
    const bool json = def == "batch" ? !format_is("csv") : has("--json") || format_is("json");
    if (!json) return;
    for (const std::string& line : lines_of(out)) {
        nlohmann::json value;
        try {
            value = nlohmann::json::parse(line);
        } catch (const nlohmann::json::exception&) {
            continue; // a line cut short by a signal or a reader that went away
        }
        std::vector<std::string> faults =
            schema_faults(solmet_cli_schema(), "#/$defs/" + def, value);
        // A command that failed writes its error object instead of its answer.
        if (!faults.empty() && def != "batch" && value.contains("error"))
            faults = schema_faults(solmet_cli_schema(), "#/$defs/error", value);
        std::string all;
        for (const std::string& f : faults)
            all += "\n  " + f;
        EXPECT_TRUE(faults.empty())
            << "solmet-cli " << args[0] << " answered outside its JSON Schema:" << all << "\n  in "
            << line.substr(0, 300);
    }
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const std::filesystem::path& p, const std::string& content) {
    std::ofstream(p, std::ios::binary) << content;
}

} // namespace solmet::cli::testing
