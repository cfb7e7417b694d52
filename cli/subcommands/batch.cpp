// `solmet-cli batch`: many scenarios, one answer each in input order, worked
// out by batch.hpp; here the input file, the output, and the signals that stop
// a batch.

#include "batch.hpp"
#include "echo.hpp"
#include "interrupt.hpp"
#include "kit.hpp"
#include "option_rules.hpp"
#include "options.hpp"
#include "subcommands.hpp"
#include "terminal.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <optional>
#include <thread>
#include <unistd.h>

namespace solmet::cli::subcommand {

namespace {

// A batch stopped by SIGINT or SIGTERM: the answers already computed in input
// order go out as whole lines, then the process ends with 128 + the signal,
// as a shell reports a program the signal ended. Scenarios still being
// computed are abandoned, however long they would take.
[[noreturn]] void stop_batch(AnswerOutput& output, const std::string& program, int signal) {
    const std::size_t written = output.close();
    if (is_terminal(stderr)) wipe_line(stderr); // the count of answers
    std::fprintf(stderr, "%sinterrupted by %s: the first %zu answers were written\n",
                 program.c_str(), signal == SIGINT ? "SIGINT" : "SIGTERM", written);
    std::fflush(stderr);
    std::_Exit(128 + signal);
}

// The scenarios byte for byte: Windows' C runtime would otherwise turn CR LF
// into LF and stop at a Ctrl+Z (the CSV reader takes CR LF itself).
#ifdef _WIN32
constexpr int read_flags = O_RDONLY | O_BINARY;
#else
constexpr int read_flags = O_RDONLY;
#endif

} // namespace

struct Batch final : Subcommand {
    std::string file = "-";
    std::string format = "jsonl";
    unsigned jobs = std::max(1u, std::thread::hardware_concurrency()); // the number of cores
    bool with_trace = false;
    bool crlf = false;
    bool json = false; // says jsonl, as without --format

    explicit Batch(CLI::App& parent) : Subcommand(parent, "batch") {
        app->footer(
            "A scenario holds the inputs of `reach` (keys load_lb, width_ft, depth_ft, "
            "velocity_ft_s, misapplication_length_ft, slope_pct, toxicity_mg_l) or of `run` "
            "(shape, then drop_length_ft and drop_width_ft, r1_ft and r2_ft, or radius_ft, then "
            "product, rate_gal_per_100ft2, width_ft, depth_ft, velocity_ft_s, slope_pct), and "
            "may hold an id, which its answer repeats. A value is a number or a text read as the "
            "form reads a field. The answer holds the inputs and the results (discharge_cfs, "
            "exposure_s, reach_ft, and the texts the form shows), or an \"error\"; a failing "
            "scenario never stops the batch.\nIn CSV answers an id that starts like a spreadsheet "
            "formula (=, +, -, @) gets a leading ' so that a spreadsheet shows it as text; the "
            "column id_raw, right after id, gives the id without that guard, for "
            "programs that join the answers to their scenarios. id_raw is the one column not "
            "guarded against formulas: do not open it in a spreadsheet.\nExit status: 0 every "
            "scenario succeeded; 1 any "
            "failed; 2 usage error.");
        app->add_option("SCENARIOS", file,
                        "Scenarios, one per line (JSON Lines) or per row (CSV); - or nothing for "
                        "standard input")
            ->type_name("");
        CLI::Option* format_opt =
            app->add_option("--format", format,
                            "jsonl: JSON Lines in and out (the default); csv: a header row of the "
                            "same keys, then one scenario per row")
                ->type_name("FORMAT")
                ->check(CLI::IsMember({"jsonl", "csv"}));
        app->add_flag("--json", json,
                      std::string("JSON Lines in and out, as without --format") + json_schema_note)
            ->excludes(format_opt);
        app->add_option("--jobs,-j", jobs,
                        "Threads in all, one scenario on each (default: the number of cores)")
            ->type_name("N")
            ->transform(CLI::Validator(whole_number(1, 1024), ""));
        app->add_flag("--trace", with_trace,
                      "JSON Lines only: add each calculation's trace to its answer");
        add_crlf_flag(*app, crlf);
        app->description(
            "Many scenarios: one answer per scenario, in input order, computed in parallel");
    }

    int run(const std::string& program) const override {
        BatchOptions options;
        options.format = format == "csv" ? BatchFormat::csv : BatchFormat::json_lines;
        options.jobs = jobs;
        options.with_trace = with_trace;
        options.progress = stderr;
        if (with_trace && options.format == BatchFormat::csv) {
            std::cerr << program << "--trace needs JSON Lines: a CSV cell cannot hold it\n";
            throw Stopped{exit_usage};
        }
        options.line_end = csv_line_end(crlf, options.format == BatchFormat::csv, program);
        const bool from_stdin = file == "-";
        const std::string source_name = from_stdin ? "standard input" : echo(file);
        const int fd = from_stdin ? STDIN_FILENO : ::open(file.c_str(), read_flags);
        if (fd < 0) {
            // The file's fault, as for a case file `open` cannot read. Windows
            // refuses to open a folder at all (EACCES); Linux opens it and
            // reading says what it is: both say so.
            std::error_code ec;
            const int error =
                errno == EACCES && std::filesystem::is_directory(file, ec) ? EISDIR : errno;
            std::cerr << program << "cannot read " << source_name << ": " << std::strerror(error)
                      << '\n';
            throw Stopped{exit_failed};
        }
        FileInput source(fd, !from_stdin);
        std::istream in(&source);
        // The signals are blocked before any other thread starts (the output's
        // flusher, the model's workers), so that only the watch takes them; the
        // watch ends before the output goes.
        std::optional<AnswerOutput> output;
        InterruptWatch interrupts;
        output.emplace(std::cout);
        interrupts.start([&](int signal) { stop_batch(*output, program, signal); });
        const BatchOutcome outcome = run_batch(in, *output, options);
        interrupts.finish(); // a signal that came while the batch ran still stops it
        output->close();
        if (outcome.output_failed) {
            // A reader that has gone away (| head) is not worth a message.
            const int error = output->error();
            if (error != EPIPE) {
                std::cerr << program << "cannot write the results"
                          << (error != 0 ? std::string(": ") + std::strerror(error) : "") << '\n';
            }
            throw Stopped{exit_failed};
        }
        if (source.error() != 0) {
            std::cerr << program << "cannot read " << source_name << ": "
                      << std::strerror(source.error()) << '\n';
            throw Stopped{exit_failed};
        }
        return outcome.all_good ? 0 : exit_failed;
    }
};

std::unique_ptr<Subcommand> add_batch(CLI::App& app) {
    return std::make_unique<Batch>(app);
}

} // namespace solmet::cli::subcommand
