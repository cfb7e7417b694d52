// solmet-cli: the calculator without a window. main builds the application
// from the subcommands (subcommands/, one file each), runs the one the command
// line names and turns what went wrong into a message and an exit status.

#include "echo.hpp"
#include "help_format.hpp"
#include "json_text.hpp"
#include "option_rules.hpp"
#include "simd_targets.hpp"
#include "solmet_version.hpp"
#include "subcommands/kit.hpp"
#include "subcommands/subcommands.hpp"
#include "utf8_args.hpp"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>

#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

// CLI11 names no option when one that takes a single value is given again
// (": At Most 1 required but received 2"): the option, as the usage
// messages name options, and how often it came.
std::optional<std::string> repeated_option(const CLI::App& command) {
    for (const CLI::Option* option : command.get_options()) {
        if (option->get_multi_option_policy() != CLI::MultiOptionPolicy::Throw) continue;
        if (option->get_items_expected_max() != 1 || option->count() <= 1) continue;
        const std::string name = !option->get_lnames().empty() ? "--" + option->get_lnames().front()
                                 : !option->get_snames().empty()
                                     ? "-" + option->get_snames().front()
                                     : option->get_name(true);
        return name + ": given " + std::to_string(option->count()) + " times, at most once";
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv) {
    using namespace solmet;
    using namespace solmet::cli;
    namespace sub = solmet::cli::subcommand;

    std::vector<std::string> words = case_quoted_last(utf8_arguments(argc, argv));
    std::vector<char*> word_pointers;
    for (std::string& w : words)
        word_pointers.push_back(w.data());
    word_pointers.push_back(nullptr);
    argc = static_cast<int>(words.size());
    argv = word_pointers.data();

#ifdef _WIN32
    // JSON, CSV and case files go out and come in byte for byte, as on
    // Linux: no CR added before each LF, no Ctrl+Z taken for the end.
    for (const int fd : {0, 1, 2})
        _setmode(fd, _O_BINARY);
#endif
    // SOLMET_SIMD_TARGET=SSE4 (or AVX2, SCALAR, ...) runs the vector kernels
    // of that instruction set: for comparing answers across CPUs and with the
    // page's engine, whose kernels are the two-lane ones of SSE4 and NEON.
    if (std::getenv("SOLMET_SIMD_TARGET") && !simd::pin_from_environment()) {
        std::fprintf(stderr,
                     "solmet-cli: SOLMET_SIMD_TARGET names no instruction set this CPU runs\n");
        return 2;
    }
    CLI::App app{"SOLMET: the stream reach affected by a misapplied fire-retardant drop, and "
                 "how long it stays above the product's toxicity value.",
                 "solmet-cli"};
    app.set_version_flag("--version",
                         "solmet-cli (SOLMET) " SOLMET_VERSION "\n" SOLMET_LICENCE_LINES);
    app.require_subcommand(1);
    // A word that starts with "/" is a file named from the root (a Unix-style
    // path, as MSYS and Cygwin shells pass them), never an option: CLI11
    // would take "/name" for an option on Windows. The subcommands inherit
    // this when they are added.
    app.allow_windows_style_options(false);
    // Wrapped at 79 columns; the subcommands take the formatter when added.
    app.formatter(std::make_shared<HelpFormatter>());
    app.footer(std::string(sub::number_rule_note) +
               "\nExit status: 0 success; 1 the calculation failed (or, in a batch, any line "
               "did); 2 usage error.");

    std::vector<std::unique_ptr<sub::Subcommand>> subcommands;
    for (const auto add :
         {sub::add_products, sub::add_load, sub::add_reach, sub::add_run, sub::add_open,
          sub::add_report, sub::add_profile, sub::add_point, sub::add_range, sub::add_batch})
        subcommands.push_back(add(app));

    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {
        return app.exit(e); // --help, --version
    } catch (const CLI::ParseError& e) {
        const std::vector<CLI::App*> named = app.get_subcommands();
        const std::string prefix =
            named.empty() ? "solmet-cli: " : "solmet-cli " + named.front()->get_name() + ": ";
        // A program that asked for JSON gets an object on standard output
        // whatever went wrong; the message still goes to standard error.
        const bool json_errors = json_errors_asked(argc, argv);
        // `open` and `report` take any file name: one that starts with "-"
        // and is none of their options is a file named the wrong way, not a
        // CASE left out.
        for (const char* case_command : {"open", "report"}) {
            if (argc < 2 || std::string(argv[1]) != case_command) continue;
            const CLI::App* cmd = app.get_subcommand(case_command);
            const auto is_option = [cmd](const std::string& o) {
                return o == "-h" || o == "--help" || cmd->get_option_no_throw(o) != nullptr;
            };
            if (const auto hint = dash_file_hint(argc, argv, is_option)) {
                if (json_errors) print_json_error(*hint);
                std::cerr << prefix << *hint << '\n';
                return sub::exit_usage;
            }
        }
        if (named.empty() && argc > 1 && argv[1][0] != '-') {
            std::cerr
                << prefix << "unknown subcommand " << quoted_echo(argv[1])
                << " (products, load, reach, run, profile, point, range, open, report or batch)\n";
            return sub::exit_usage;
        }
        // CLI11 checks the required options before it looks at the words it
        // could not place: an unknown option or a word too many is the first
        // thing to say, since it may be the required option misspelt.
        const std::vector<std::string> left = app.remaining(true);
        std::string what = e.what();
        if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) && !named.empty()) {
            if (auto repeated = repeated_option(*named.front())) what = std::move(*repeated);
        }
        if (!left.empty()) {
            what = (left.front().starts_with("-") && left.front().size() > 1
                        ? "unknown option "
                        : "unexpected argument ") +
                   quoted_echo(left.front());
        }
        if (json_errors) print_json_error(what);
        std::cerr << prefix << what << "\nRun with --help for more information.\n";
        return sub::exit_usage;
    }

    // The model's raw "flow is not rough turbulent" line must not land among
    // the results on standard output: the same finding comes with each
    // result's notes instead, on standard error beside a text answer and as
    // the "notes" list of a JSON answer.
    set_flow_diagnostic_stream(nullptr);

    const std::string program = "solmet-cli " + app.get_subcommands().front()->get_name() + ": ";
    sub::message_prefix() = program;
    const bool json_errors = json_errors_asked(argc, argv);
    // With JSON asked for, a failure is also one JSON object on standard
    // output (unless the answer already went out), with the exit status kept.
    const auto fail = [&](const std::string& message, int status) {
        if (json_errors) print_json_error(message);
        return status;
    };
    int status = 0;
    try {
        for (const auto& subcommand : subcommands) {
            if (subcommand->parsed()) status = subcommand->run(program);
        }
    } catch (const sub::Stopped& stopped) {
        return stopped.status;
    } catch (const InputProblem& e) {
        std::cerr << program << e.what() << "\nRun with --help for more information.\n";
        return fail(e.what(), sub::exit_usage);
    } catch (const InputOutOfRange& e) {
        std::cerr << program << e.what() << '\n';
        return fail(e.what(), sub::exit_failed);
    } catch (const FatalModelError& e) {
        const std::string what = std::string(FatalModelError::title()) + ": " + e.what();
        std::cerr << program << what << '\n';
        return fail(what, sub::exit_failed);
    } catch (const ModelError& e) {
        std::cerr << program << e.what() << '\n';
        return fail(e.what(), sub::exit_failed);
    } catch (const CaseProblem& e) {
        std::cerr << program << e.what() << '\n';
        return fail(e.what(), sub::exit_failed);
    } catch (const std::exception& e) {
        std::cerr << program << "internal error: " << e.what() << '\n';
        return fail(std::string("internal error: ") + e.what(), sub::exit_failed);
    }
    // A full disk or a closed pipe must not pass for success.
    std::cout.flush();
    if (!std::cout) {
        std::cerr << program << "cannot write the results\n";
        return sub::exit_failed;
    }
    return status;
}
