// solmet-cli: the calculator without a window. The subcommands and their
// options; the work is done in scenario.cpp, record.cpp, report.cpp and
// batch.cpp.

#include "batch.hpp"
#include "echo.hpp"
#include "field_text.hpp"
#include "interrupt.hpp"
#include "line_input.hpp"
#include "profile_report.hpp"
#include "range_command.hpp"
#include "record.hpp"
#include "report.hpp"
#include "scenario.hpp"
#include "solmet_version.hpp"

// The case file: `run --save`, `open` and `report`.
#include "case_commands.hpp"
#include <vector>
#ifdef SOLMET_CLI_REPORT
#include "case_report.hpp"
#endif

#include <CLI/CLI.hpp>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using namespace solmet;
using namespace solmet::cli;

constexpr int exit_failed = 1;
constexpr int exit_usage = 2;

// Options that give a scenario's inputs. They are kept as text, as a field of
// the form keeps them, and read as a record with the keys of a batch line, so
// a single run and a batch line go through the same checks.
class RecordOptions {
  public:
    CLI::Option* add(CLI::App& app, const char* key, const std::string& names,
                     const std::string& unit, const std::string& help) {
        Entry& e = entries_.emplace_back();
        e.key = key;
        e.option = app.add_option(names, e.value, help)->type_name(unit);
        e.display = e.option->get_name();
        return e.option;
    }

    nlohmann::json record() const {
        nlohmann::json r = nlohmann::json::object();
        for (const Entry& e : entries_) {
            if (e.option->count() > 0) r[e.key] = e.value;
        }
        return r;
    }

    InputNamer namer() const {
        return [this](std::string_view key) {
            for (const Entry& e : entries_) {
                if (e.key == key) return e.display;
            }
            return std::string(key);
        };
    }

  private:
    struct Entry {
        std::string key;
        std::string value;
        std::string display; // "--width"
        CLI::Option* option = nullptr;
    };
    std::deque<Entry> entries_; // stable addresses: CLI11 writes into `value`
};

struct DropNames {
    const char* length;
    const char* width;
};

void add_drop_options(RecordOptions& o, CLI::App& app, DropNames names) {
    o.add(app, key::shape, "--shape", "SHAPE",
          "Shape of the errant drop: rectangle, ellipse or circle (any case)")
        ->required();
    o.add(app, key::drop_length, names.length, "FT", "Rectangle: length of the drop (ft)");
    o.add(app, key::drop_width, names.width, "FT", "Rectangle: width of the drop (ft)");
    o.add(app, key::r1, "--r1", "FT", "Ellipse: semiminor axis R1 (ft)");
    o.add(app, key::r2, "--r2", "FT", "Ellipse: semimajor axis R2 (ft)");
    o.add(app, key::radius, "--radius", "FT", "Circle: radius of the drop (ft)");
    o.add(app, key::product, "--product", "NAME_OR_INDEX",
          "Retardant product: its exact name or its index in `solmet-cli products`")
        ->required();
    o.add(app, key::rate, "--rate", "GAL_PER_100FT2",
          "Application rate (gallons of tank mix per 100 sq ft)")
        ->required();
}

void add_stream_options(RecordOptions& o, CLI::App& app) {
    o.add(app, key::width, "--width", "FT", "Stream width (ft)")->required();
    o.add(app, key::depth, "--depth", "FT", "Stream depth (ft)")->required();
    o.add(app, key::velocity, "--velocity", "FT_PER_S", "Mean stream velocity (ft/s)")->required();
    o.add(app, key::slope, "--slope", "PERCENT",
          "Channel slope (percent). Without it the shear velocity is taken as a fixed "
          "fraction of the mean velocity");
}

// The inputs of run and of reach, none required by the parser: which ones a
// range needs depends on whether it has a drop (read_range_inputs checks).
void add_range_options(RecordOptions& o, CLI::App& app) {
    const std::string r = " (a value, or LOW:HIGH)";
    o.add(app, key::shape, "--shape", "SHAPE",
          "Shape of the errant drop: rectangle, ellipse or circle; gives the inputs of run");
    o.add(app, key::drop_length, "--drop-length", "FT", "Rectangle: length of the drop (ft)" + r);
    o.add(app, key::drop_width, "--drop-width", "FT", "Rectangle: width of the drop (ft)" + r);
    o.add(app, key::r1, "--r1", "FT", "Ellipse: semiminor axis R1 (ft)" + r);
    o.add(app, key::r2, "--r2", "FT", "Ellipse: semimajor axis R2 (ft)" + r);
    o.add(app, key::radius, "--radius", "FT", "Circle: radius of the drop (ft)" + r);
    o.add(app, key::product, "--product", "NAME_OR_INDEX", "Retardant product (one value)");
    o.add(app, key::rate, "--rate", "GAL_PER_100FT2",
          "Application rate (gallons of tank mix per 100 sq ft)" + r);
    o.add(app, key::load, "--load", "LB", "Load of tank mix delivered to the stream (lb)" + r);
    o.add(app, key::width, "--width", "FT", "Stream width (ft)" + r);
    o.add(app, key::depth, "--depth", "FT", "Stream depth (ft)" + r);
    o.add(app, key::velocity, "--velocity", "FT_PER_S", "Mean stream velocity (ft/s)" + r);
    o.add(app, key::slope, "--slope", "PERCENT", "Channel slope (percent)" + r);
    o.add(app, key::misapplication_length, "--misapplication-length", "FT",
          "Misapplication length (ft)" + r);
    o.add(app, key::toxicity, "--toxicity", "MG_PER_L",
          "Toxicity value of the product (mg/L); one value");
}

void print_json(const Json& j) {
    std::cout << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

void print_notes(const SpillTrace& trace) {
    for (const std::string& note : trace.notes)
        std::cerr << "Note: " << note << '\n';
}

void warn_if_historic(const LoadInputs& in) {
    if (catalogue().at(in.product).historic) std::cerr << "Warning: " << historic_warning << '\n';
}

// The inputs of `reach` or of `run`, none required by the parser: which set
// was given decides, and the record readers name what is missing.
void add_scenario_options(RecordOptions& o, CLI::App& app) {
    o.add(app, key::load, "--load", "LB",
          "Load of tank mix delivered to the stream (lb), used as given (with "
          "--misapplication-length and --toxicity, as `reach` takes them)");
    o.add(app, key::misapplication_length, "--misapplication-length", "FT",
          "Misapplication length: the longest dimension of the drop along the stream (ft)");
    o.add(app, key::toxicity, "--toxicity", "MG_PER_L", "Toxicity value of the product (mg/L)");
    o.add(app, key::shape, "--shape", "SHAPE",
          "Or the drop, as `run` takes it: rectangle, ellipse or circle (any case)");
    o.add(app, key::drop_length, "--drop-length", "FT", "Rectangle: length of the drop (ft)");
    o.add(app, key::drop_width, "--drop-width", "FT", "Rectangle: width of the drop (ft)");
    o.add(app, key::r1, "--r1", "FT", "Ellipse: semiminor axis R1 (ft)");
    o.add(app, key::r2, "--r2", "FT", "Ellipse: semimajor axis R2 (ft)");
    o.add(app, key::radius, "--radius", "FT", "Circle: radius of the drop (ft)");
    o.add(app, key::product, "--product", "NAME_OR_INDEX",
          "Retardant product: its exact name or its index in `solmet-cli products`");
    o.add(app, key::rate, "--rate", "GAL_PER_100FT2",
          "Application rate (gallons of tank mix per 100 sq ft)");
    add_stream_options(o, app);
}

bool option_given(const nlohmann::json& record, const char* k) {
    const auto it = record.find(k);
    return it != record.end() && it->is_string() && !it->get_ref<const std::string&>().empty();
}

// Step 2 of the inputs given: a drop (`run`) when --shape is there, else a
// load (`reach`). Throws InputProblem for a mix of the two.
ReachResult compute_scenario(const RecordOptions& o) {
    const nlohmann::json record = o.record();
    const InputNamer name = o.namer();
    if (option_given(record, key::shape)) {
        for (const char* k : {key::load, key::misapplication_length, key::toxicity}) {
            if (option_given(record, k))
                throw InputProblem(name(k) + " does not go with --shape: the drop and the "
                                             "product give the load, misapplication length and "
                                             "toxicity value");
        }
        const RunInputs in = read_run_inputs(record, name);
        warn_if_historic(in.load);
        return compute_run(in).reach;
    }
    for (const char* k : {key::drop_length, key::drop_width, key::r1, key::r2, key::radius,
                          key::product, key::rate}) {
        if (option_given(record, k))
            throw InputProblem("missing --shape: " + name(k) + " describes a drop");
    }
    return compute_reach(read_reach_inputs(record, name));
}

// A batch stopped by SIGINT or SIGTERM: the answers already computed in input
// order go out as whole lines, then the process ends with 128 + the signal,
// as a shell reports a program the signal ended. Scenarios still being
// computed are abandoned, however long they would take.
[[noreturn]] void stop_batch(AnswerOutput& output, const std::string& program, int signal) {
    const std::size_t written = output.close();
    if (isatty(STDERR_FILENO)) std::fputs("\r\033[K", stderr); // the count of answers
    std::fprintf(stderr, "%sinterrupted by %s: the first %zu answers were written\n",
                 program.c_str(), signal == SIGINT ? "SIGINT" : "SIGTERM", written);
    std::fflush(stderr);
    std::_Exit(128 + signal);
}

const char* const number_rule_note =
    "Numbers are read as the calculator's fields read them: \".\" as decimal point, "
    "digits may be grouped by \"_\" (1_000), no grouping commas.";

// --format (text, csv or json) and the --json flag that says json and
// excludes it, for commands that write text, CSV or JSON.
void add_format_options(CLI::App& cmd, std::string& format, bool& json, const char* format_help,
                        const char* json_help) {
    CLI::Option* format_opt = cmd.add_option("--format", format, format_help)
                                  ->type_name("FORMAT")
                                  ->check(CLI::IsMember({"text", "csv", "json"}));
    cmd.add_flag("--json", json, json_help)->excludes(format_opt);
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"SOLMET: the stream reach affected by a misapplied fire-retardant drop, and "
                 "how long it stays above the product's toxicity value.",
                 "solmet-cli"};
    app.set_version_flag("--version", SOLMET_VERSION);
    app.require_subcommand(1);
    app.get_formatter()->column_width(40); // the longest option and its unit on one line
    app.footer(std::string(number_rule_note) +
               "\nExit status: 0 success; 1 the calculation failed (or, in a batch, any line "
               "did); 2 usage error.");

    bool json_out = false;
    const auto json_flag = [&](CLI::App* sub) {
        sub->add_flag("--json", json_out,
                      "Write one JSON object: every input and result at full precision, with "
                      "the display texts of the form");
    };

    CLI::App* products = app.add_subcommand(
        "products", "List the product catalogue: index, name, mix ratio (lb/gal), toxicity value "
                    "(mg/L) and whether the product is historic");
    json_flag(products);

    RecordOptions load_opts;
    CLI::App* load = app.add_subcommand(
        "load", "Step 1: area of the drop (sq ft) and load of tank mix it delivers to the "
                "stream (lb)");
    add_drop_options(load_opts, *load, {"--length,--drop-length", "--width,--drop-width"});
    json_flag(load);

    RecordOptions reach_opts;
    CLI::App* reach = app.add_subcommand(
        "reach", "Step 2: discharge (cfs), maximum exposure time above the toxicity value "
                 "(hours) and affected reach length (ft) for a given load");
    reach_opts
        .add(*reach, key::load, "--load", "LB",
             "Load of tank mix delivered to the stream (lb), used as given")
        ->required();
    add_stream_options(reach_opts, *reach);
    reach_opts
        .add(*reach, key::misapplication_length, "--misapplication-length", "FT",
             "Misapplication length: the longest dimension of the drop along the stream (ft)")
        ->required();
    reach_opts
        .add(*reach, key::toxicity, "--toxicity", "MG_PER_L",
             "Toxicity value of the product (mg/L)")
        ->required();
    json_flag(reach);

    RecordOptions run_opts;
    CLI::App* run = app.add_subcommand(
        "run", "Both steps as the form does them: the load of the drop, shown to one decimal, "
               "goes on to the stream with the drop's longest dimension and the product's "
               "toxicity value");
    add_drop_options(run_opts, *run, {"--drop-length", "--drop-width"});
    add_stream_options(run_opts, *run);
    json_flag(run);
    std::string save_path;
    std::vector<std::string> incident_items;
    run->add_option("--save", save_path,
                    "Keep the case in a file: every input as typed, the incident details and "
                    "the results (written whole or not at all)")
        ->type_name("CASE.solmet");
    run->add_option("--incident", incident_items,
                    "An incident detail for --save, as KEY=VALUE (repeatable); keys name, "
                    "datetime, stream, latitude, longitude (decimal degrees), reporter, notes")
        ->type_name("KEY=VALUE")
        ->allow_extra_args(false);

    std::string case_path;
    CLI::App* open = app.add_subcommand(
        "open", "Compute a case file saved by `run --save` (or the window) again and print the "
                "results as `run` does; says so when they differ from the results it holds");
    open->add_option("CASE", case_path, "The case file (.solmet)")->type_name("FILE")->required();
    json_flag(open);

    std::string report_path;
    CLI::App* report_cmd = app.add_subcommand(
        "report", "Compute a case file again and write the window's printable report of it as a "
                  "PDF (A4 or US Letter by the locale)");
    report_cmd->add_option("CASE", case_path, "The case file (.solmet)")
        ->type_name("FILE")
        ->required();
    report_cmd->add_option("-o,--output", report_path, "The PDF to write")
        ->type_name("REPORT.pdf")
        ->required();
    for (CLI::App* sub : {open, report_cmd})
        sub->footer(std::string(number_rule_note) +
                    "\nExit status: 0 success; 1 the case file cannot be read or used, the "
                    "calculation failed or the report cannot be written; 2 usage error.");

    std::string profile_format = "text";
    RecordOptions profile_opts;
    CLI::App* profile = app.add_subcommand(
        "profile", "Peak concentration (mg/L) and exposure time above the toxicity value (s) "
                   "along the stream, from the drop down through every stream order the "
                   "calculation crossed; the inputs of `reach` or of `run`");
    add_scenario_options(profile_opts, *profile);
    add_format_options(
        *profile, profile_format, json_out,
        "text (the default), csv (distance_ft, order, peak_mg_l, exposure_s) or json",
        "One JSON object: points, confluences_ft, reach_ft and exposure_s");

    std::string point_format = "text";
    std::string point_at;
    bool point_series = false;
    RecordOptions point_opts;
    CLI::App* point = app.add_subcommand(
        "point", "Concentration over time at one point downstream of the drop: arrival, peak "
                 "and clear times (s from the drop) and the peak (mg/L); the inputs of `reach` "
                 "or of `run`");
    point
        ->add_option("--at", point_at,
                     "The point: distance downstream of the upstream end of the drop (ft)")
        ->type_name("FEET")
        ->required();
    add_scenario_options(point_opts, *point);
    add_format_options(*point, point_format, json_out,
                       "text (the default), csv (a header row and one row; with --series the "
                       "two columns t_s, c_mg_l) or json",
                       "One JSON object: distance_ft, order, arrival_s, peak_s, peak_mg_l, "
                       "clear_s, duration_s (null when the toxicity value is never reached)");
    point->add_flag("--series", point_series, "Add the concentration curve: t_s and c_mg_l");
    RecordOptions range_opts;
    RangeCommand range_options;
    CLI::App* range = app.add_subcommand(
        "range", "The uncertainty range: the inputs of run or of reach, any estimated one given "
                 "as LOW:HIGH; percentiles of the affected reach length and the maximum "
                 "exposure time over Latin hypercube samples");
    add_range_options(range_opts, *range);
    range->add_option("--samples", range_options.samples, "Number of samples (default 200)")
        ->type_name("N")
        ->check(CLI::Range(std::size_t{1}, std::size_t{1000000}));
    range
        ->add_option("--seed", range_options.seed,
                     "Seed of the sampling (default " + std::to_string(default_range_seed) +
                         "): the same seed gives the same samples")
        ->type_name("S");
    range->add_flag("--json", range_options.json,
                    "Write one JSON object: reach_ft and exposure_s (p5, p50, p95, min, max), "
                    "samples, failed, and the inputs");
    range->footer("With --shape, the inputs of run (--drop-length and --drop-width, --r1 and "
                  "--r2, or --radius; --product, --rate, --width, --depth, --velocity, "
                  "--slope); without, those of reach (--load, --width, --depth, --velocity, "
                  "--slope, --misapplication-length, --toxicity). Product and toxicity value "
                  "take one value. A range spanning more than a factor of 10 is sampled "
                  "log-uniformly, others uniformly.\nExit status: 0 every sample ran; 1 any "
                  "failed (the answer counts them and says why); 2 usage error.");

    std::string batch_file = "-";
    std::string batch_format = "jsonl";
    unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
    bool with_trace = false;
    CLI::App* batch = app.add_subcommand(
        "batch", "Many scenarios: one answer per scenario, in input order, computed in parallel");
    batch->footer(
        "A scenario holds the inputs of `reach` (keys load_lb, width_ft, depth_ft, "
        "velocity_ft_s, misapplication_length_ft, slope_pct, toxicity_mg_l) or of `run` (shape, "
        "then drop_length_ft and drop_width_ft, r1_ft and r2_ft, or radius_ft, then product, "
        "rate_gal_per_100ft2, width_ft, depth_ft, velocity_ft_s, slope_pct), and may hold an "
        "id, which its answer repeats. A value is a number or a text read as the form reads "
        "a field. The answer holds the inputs and the results (discharge_cfs, exposure_s, "
        "reach_ft, and the texts the form shows), or an \"error\"; a failing scenario never "
        "stops the batch.\nExit status: 0 every scenario succeeded; 1 any failed; 2 usage "
        "error.");
    batch
        ->add_option("FILE", batch_file,
                     "Scenarios, one per line (JSON Lines) or per row (CSV); - or nothing for "
                     "standard input")
        ->type_name("FILE");
    CLI::Option* format =
        batch
            ->add_option("--format", batch_format,
                         "jsonl: JSON Lines in and out (the default); csv: a header row of the "
                         "same keys, then one scenario per row")
            ->type_name("FORMAT")
            ->check(CLI::IsMember({"jsonl", "csv"}));
    batch->add_flag("--json", json_out, "JSON Lines in and out, as without --format")
        ->excludes(format);
    batch
        ->add_option("--jobs,-j", jobs,
                     "Threads in all, one scenario on each (default: the number of cores, " +
                         std::to_string(jobs) + " here)")
        ->type_name("N")
        ->check(CLI::Range(1u, 1024u));
    batch->add_flag("--trace", with_trace,
                    "JSON Lines only: add each calculation's trace to its answer");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (app.get_subcommands().empty() && argc > 1 && argv[1][0] != '-') {
            std::cerr
                << "solmet-cli: unknown subcommand " << quoted_echo(argv[1])
                << " (products, load, reach, run, profile, point, range, open, report or batch)\n";
            return exit_usage;
        }
        return app.exit(e) == 0 ? 0 : exit_usage;
    }

    // The model's raw "flow is not rough turbulent" line must not land among
    // the results on standard output: the same finding comes with each
    // result's notes instead, on standard error beside a text answer and as
    // the "notes" list of a JSON answer.
    set_flow_diagnostic_stream(nullptr);

    const std::string program = "solmet-cli " + app.get_subcommands().front()->get_name() + ": ";
    int status = 0;
    try {
        if (products->parsed()) {
            if (json_out) {
                print_json(products_listing_json());
            } else {
                std::cout << describe_products();
            }
        } else if (load->parsed()) {
            const LoadInputs in = read_load_inputs(load_opts.record(), load_opts.namer());
            warn_if_historic(in);
            const LoadResult out = compute_load(in);
            if (json_out) {
                print_json(load_json(in, out));
            } else {
                std::cout << describe_load(in, out);
            }
        } else if (reach->parsed()) {
            const ReachInputs in = read_reach_inputs(reach_opts.record(), reach_opts.namer());
            const ReachResult out = compute_reach(in);
            if (json_out) {
                print_json(reach_json(in, out, true));
            } else {
                std::cout << describe_reach(out);
                print_notes(out.trace);
            }
        } else if (run->parsed()) {
            if (run->get_option("--save")->count() > 0 && save_path.empty())
                throw InputProblem("--save needs the name of the case file");
            const casefile::Incident incident = read_incident(incident_items);
            if (!incident_items.empty() && save_path.empty())
                throw InputProblem("--incident goes with --save: the details are kept in the "
                                   "case file");
            const RunInputs in = read_run_inputs(run_opts.record(), run_opts.namer());
            warn_if_historic(in.load);
            const RunResult out = compute_run(in);
            if (json_out) {
                print_json(run_json(in, out, true));
            } else {
                std::cout << describe_run(in, out);
                print_notes(out.reach.trace);
            }
            if (!save_path.empty()) {
                save_case_file(save_path, casefile::write_case(
                                              run_case(run_opts.record(), in, out, incident,
                                                       std::string("SOLMET ") + SOLMET_VERSION)));
            }
        } else if (open->parsed() || report_cmd->parsed()) {
#ifndef SOLMET_CLI_REPORT
            if (report_cmd->parsed()) {
                std::cerr << program
                          << "not available: this solmet-cli was built without the window "
                             "(SOLMET_BUILD_APP=OFF), whose report it writes\n";
                return exit_failed;
            }
#endif
            const casefile::Case c = load_case_file(case_path);
            const RunInputs in = case_run_inputs(c, case_path);
            warn_if_historic(in.load);
            const RunResult out = compute_run(in);
            if (const auto mismatch = results_mismatch(c, out, case_path))
                std::cerr << "Note: " << *mismatch << '\n';
            if (open->parsed()) {
                if (json_out) {
                    print_json(run_json(in, out, true));
                } else {
                    std::cout << describe_run(in, out);
                    print_notes(out.reach.trace);
                }
            }
#ifdef SOLMET_CLI_REPORT
            if (report_cmd->parsed()) {
                const std::string why = write_case_report(
                    c, in, out, std::string("SOLMET ") + SOLMET_VERSION, report_path);
                if (!why.empty()) throw CaseProblem("cannot write " + report_path + ": " + why);
            }
#endif
        } else if (profile->parsed()) {
            const ReachResult out = compute_scenario(profile_opts);
            const SpillProfile prof = spill_profile(out.trace);
            if (json_out || profile_format == "json") {
                print_json(profile_json(out.trace, prof));
            } else if (profile_format == "csv") {
                std::cout << profile_csv(prof);
            } else {
                std::cout << describe_profile(out.trace, prof);
            }
        } else if (point->parsed()) {
            const std::optional<double> at = text::parse_number(point_at);
            if (!at) throw InputProblem("--at: \"" + point_at + "\" is not a number");
            const ReachResult out = compute_scenario(point_opts);
            const PointHistory h = point_history(out.trace, *at * ft2m);
            if (json_out || point_format == "json") {
                print_json(point_json(*at, h, point_series));
            } else if (point_format == "csv") {
                std::cout << point_csv(*at, h, point_series);
            } else {
                std::cout << describe_point(*at, h, point_series);
            }
        } else if (range->parsed()) {
            range_options.progress = stderr;
            status = run_range_command(range_opts.record(), range_opts.namer(), range_options,
                                       std::cout);
        } else if (batch->parsed()) {
            BatchOptions options;
            options.format = batch_format == "csv" ? BatchFormat::csv : BatchFormat::json_lines;
            options.jobs = jobs;
            options.with_trace = with_trace;
            options.progress = stderr;
            if (with_trace && options.format == BatchFormat::csv) {
                std::cerr << program << "--trace needs JSON Lines: a CSV cell cannot hold it\n";
                return exit_usage;
            }
            const bool from_stdin = batch_file == "-";
            const std::string source_name = from_stdin ? "standard input" : echo(batch_file);
            const int fd = from_stdin ? STDIN_FILENO : ::open(batch_file.c_str(), O_RDONLY);
            if (fd < 0) {
                std::cerr << program << "cannot open " << source_name << ": "
                          << std::strerror(errno) << '\n';
                return exit_usage;
            }
            FileInput source(fd, !from_stdin);
            std::istream in(&source);
            // The signals are blocked before any other thread starts (the
            // output's flusher, the model's workers), so that only the watch
            // takes them; the watch ends before the output goes.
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
                              << (error != 0 ? std::string(": ") + std::strerror(error) : "")
                              << '\n';
                }
                return exit_failed;
            }
            if (source.error() != 0) {
                std::cerr << program << "cannot read " << source_name << ": "
                          << std::strerror(source.error()) << '\n';
                return exit_failed;
            }
            status = outcome.all_good ? 0 : exit_failed;
        }
    } catch (const InputProblem& e) {
        std::cerr << program << e.what() << "\nRun with --help for more information.\n";
        return exit_usage;
    } catch (const InputOutOfRange& e) {
        std::cerr << program << e.what() << '\n';
        return exit_failed;
    } catch (const FatalModelError&) {
        std::cerr << FatalModelError::title() << ": " << FatalModelError::text() << '\n';
        return exit_failed;
    } catch (const ModelError& e) {
        std::cerr << program << e.what() << '\n';
        return exit_failed;
    } catch (const CaseProblem& e) {
        std::cerr << program << e.what() << '\n';
        return exit_failed;
    } catch (const std::exception& e) {
        std::cerr << program << "internal error: " << e.what() << '\n';
        return exit_failed;
    }
    // A full disk or a closed pipe must not pass for success.
    std::cout.flush();
    if (!std::cout) {
        std::cerr << program << "cannot write the results\n";
        return exit_failed;
    }
    return status;
}
