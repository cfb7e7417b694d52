#include "case_report.hpp"

#include "file_access.hpp"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace solmet::cli {

namespace {

constexpr const char* module_name = "libsolmet-cli-report.so";

// The directory of the running program, from /proc/self/exe (empty if unknown).
std::filesystem::path program_dir() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

} // namespace

std::string write_case_report(const casefile::Case& c, const RunInputs& in, const RunResult& out,
                              const std::string& program, const std::string& pdf_path,
                              const std::string& case_path, bool run_range) {
    casefile::OutputTarget target;
    try {
        casefile::OutputRules rules;
        rules.standard_output = true;
        rules.input = case_path;
        target = casefile::output_target(pdf_path, rules);
    } catch (const casefile::FileError& e) {
        return e.what();
    }
    const std::filesystem::path dir = program_dir();
    // Beside the program in the build tree; in the library directory once installed.
    const std::vector<std::filesystem::path> places = {
        dir / module_name, dir / SOLMET_REPORT_MODULE_FROM_BINDIR / module_name};
    std::string tried;
    for (const std::filesystem::path& place : places) {
        if (!std::filesystem::exists(place)) continue;
        void* module = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            const char* why = dlerror();
            return std::string("the report module ") + place.string() +
                   " cannot be loaded: " + (why != nullptr ? why : "unknown reason");
        }
        using Entry = CaseReportWriter (*)();
        const auto entry = reinterpret_cast<Entry>(dlsym(module, "solmet_case_report_writer"));
        if (entry == nullptr)
            return "the report module " + place.string() + " has no report writer";
        // The module stays loaded: Qt keeps state until the process ends.
        std::string pdf;
        if (std::string why = entry()(c, in, out, program, pdf, case_path, run_range); !why.empty())
            return why;
        try {
            casefile::write_output(target, pdf);
        } catch (const casefile::FileError& e) {
            return e.what();
        }
        return {};
    }
    return std::string("the report module ") + module_name + " is not installed beside " +
           (dir.empty() ? std::string("solmet-cli") : dir.string()) + " or in " +
           (dir / SOLMET_REPORT_MODULE_FROM_BINDIR).lexically_normal().string();
}

} // namespace solmet::cli
