#include "options.hpp"

#include "kit.hpp"

#include <iostream>

namespace solmet::cli::subcommand {

CLI::Option* RecordOptions::add(CLI::App& app, const char* key, const std::string& names,
                                const std::string& unit, const std::string& help) {
    Entry& e = entries_.emplace_back();
    e.key = key;
    e.option = app.add_option(names, e.value, help)->type_name(unit);
    e.display = e.option->get_name();
    return e.option;
}

nlohmann::json RecordOptions::record() const {
    nlohmann::json r = nlohmann::json::object();
    for (const Entry& e : entries_) {
        if (e.option->count() > 0) r[e.key] = e.value;
    }
    return r;
}

InputNamer RecordOptions::namer() const {
    return [this](std::string_view key) {
        for (const Entry& e : entries_) {
            if (e.key == key) return e.display;
        }
        return std::string(key);
    };
}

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
    o.add(app, key::q_ratio, "--q-ratio", "RATIO",
          "Discharge over the mean annual discharge, Q/Qa, for the field-data estimate "
          "(Jobson 1996, Eq. 7); without it (or --mean-annual-flow) the fit without Q/Qa");
    o.add(app, key::mean_annual_flow, "--mean-annual-flow", "CFS",
          "Or the mean annual discharge at the drop (cfs), from which Q/Qa follows");
}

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

void add_format_options(CLI::App& cmd, std::string& format, bool& json, const char* format_help,
                        const char* json_help) {
    CLI::Option* format_opt = cmd.add_option("--format", format, format_help)
                                  ->type_name("FORMAT")
                                  ->check(CLI::IsMember({"text", "csv", "json"}));
    cmd.add_flag("--json", json, std::string(json_help) + json_schema_note)->excludes(format_opt);
}

void add_crlf_flag(CLI::App& cmd, bool& crlf) {
    cmd.add_flag("--crlf", crlf,
                 "CSV only: end every record with CR LF (RFC 4180) instead of LF; a line break "
                 "inside a quoted cell stays as it is");
}

CsvLineEnd csv_line_end(bool crlf, bool writes_csv, const std::string& program) {
    if (!crlf) return CsvLineEnd::lf;
    if (!writes_csv) {
        // Text and JSON have lines, not records: a CR there would only be a
        // stray byte at the end of each.
        std::cerr << program << "--crlf needs CSV (--format csv): only CSV records end in CR LF\n";
        throw Stopped{exit_usage};
    }
    return CsvLineEnd::crlf;
}

void add_case_file(CLI::App& cmd, std::string& path) {
    cmd.add_option("CASE", path, "The case file (.solmet); - for standard input")
        ->type_name("")
        ->required();
    cmd.footer(std::string(number_rule_note) +
               "\nExit status: 0 success; 1 the case file cannot be read or used, the "
               "calculation failed or the report cannot be written; 2 usage error.");
}

void add_json_flag(CLI::App& cmd, bool& json) {
    cmd.add_flag("--json", json,
                 std::string("Write one JSON object: every input and result at full precision, "
                             "with the display texts of the form") +
                     json_schema_note);
}

const char* const json_schema_note =
    " (keys, units and types: the JSON Schema " SOLMET_SCHEMA_FILE ")";

const char* const number_rule_note =
    "Numbers are read as the calculator's fields read them: \".\" as decimal point, "
    "digits may be grouped by \"_\" (1_000), no grouping commas.";

} // namespace solmet::cli::subcommand
