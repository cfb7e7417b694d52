// `solmet-cli report`: a case file computed again and the window's printable
// report of it written as a PDF, by the report module (case_report.hpp).

#include "kit.hpp"
#include "solmet_version.hpp"
#include "std_stream.hpp"
#include "subcommands.hpp"

#ifdef SOLMET_CLI_REPORT
#include "case_report.hpp"
#endif

#include <iostream>

namespace solmet::cli::subcommand {

struct Report final : Subcommand {
    std::string case_path;
    std::string report_path;

    explicit Report(CLI::App& parent) : Subcommand(parent, "report") {
        add_case_file(*app, case_path);
        app->add_option("-o,--output", report_path, "The PDF to write; - for standard output")
            ->type_name("PDF")
            ->required();
        app->description(
            "Compute a case file again and write the window's printable report of it as a "
            "PDF (A4 or US Letter by the locale)");
    }

#ifdef SOLMET_CLI_REPORT
    int run(const std::string& /*program*/) const override {
        const ReopenedCase r = reopen_case(case_path);
        const auto write = [&](const std::string& path) {
            return write_case_report(r.c, r.in, r.out, std::string("SOLMET ") + SOLMET_VERSION,
                                     path, names_std_stream(case_path) ? std::string() : case_path);
        };
        const std::string why =
            names_std_stream(report_path) ? write_to_std_output(write) : write(report_path);
        if (!why.empty())
            throw CaseProblem("cannot write " + file_shown(report_path, true) + ": " + why);
        return 0;
    }
#else
    int run(const std::string& program) const override {
        std::cerr << program
                  << "not available: this solmet-cli was built without the window "
                     "(SOLMET_BUILD_APP=OFF), whose report it writes\n";
        throw Stopped{exit_failed};
    }
#endif
};

std::unique_ptr<Subcommand> add_report(CLI::App& app) {
    return std::make_unique<Report>(app);
}

} // namespace solmet::cli::subcommand
