// `solmet-cli report`: a case file computed again and the window's printable
// report of it written as a PDF, by the report module (case_report.hpp).

#include "kit.hpp"
#include "solmet_version.hpp"
#include "std_stream.hpp"
#include "subcommands.hpp"
#include "visible.hpp"

#ifdef SOLMET_CLI_REPORT
#include "case_report.hpp"
#endif

#include <iostream>

namespace solmet::cli::subcommand {

struct Report final : Subcommand {
    std::string case_path;
    std::string report_path;
    bool run_range = false;

    explicit Report(CLI::App& parent) : Subcommand(parent, "report") {
        add_case_file(*app, case_path);
        app->add_option(
               "-o,--output", report_path,
               "The PDF to write; - (or /dev/stdout) for standard output; never a device, a pipe, "
               "a socket or the case itself")
            ->type_name("PDF")
            ->required();
        app->add_flag("--range", run_range,
                      "Run the uncertainty range the case's settings make and report it (progress "
                      "on standard error); without it, the report says that the stored range was "
                      "not recomputed, as the window's does until Tools > Ranges... runs it");
        app->description(
            "Compute a case file again and write the window's printable report of it as a "
            "PDF, on the paper LC_PAPER, PAPERSIZE or /etc/papersize names (A4 or US "
            "Letter)");
    }

#ifdef SOLMET_CLI_REPORT
    int run(const std::string& /*program*/) const override {
        const ReopenedCase r = reopen_case(case_path);
        const std::string why =
            write_case_report(r.c, r.in, r.out, std::string("SOLMET ") + SOLMET_VERSION,
                              report_path, case_path, run_range);
        if (!why.empty())
            throw CaseProblem("cannot write " + text::visible(file_shown(report_path, true)) +
                              ": " + why);
        return 0;
    }
#elif defined(_WIN32)
    // The report is laid out by the window's Qt code, which this program for
    // Windows does not carry.
    int run(const std::string& program) const override {
        std::cerr << program
                  << "not available on Windows: the PDF report comes from the window or the "
                     "page (File, Print)\n";
        throw Stopped{exit_failed};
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
