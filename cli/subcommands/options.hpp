#pragma once
// The options several subcommands share: a scenario's inputs kept as text and
// read as a batch line's record, the groups of them each subcommand takes,
// and the --format/--json pair of the commands that write text, CSV or JSON.

#include "csv.hpp"
#include "record.hpp"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <deque>
#include <string>

namespace solmet::cli::subcommand {

// Options that give a scenario's inputs. They are kept as text, as a field of
// the form keeps them, and read as a record with the keys of a batch line, so
// a single run and a batch line go through the same checks.
class RecordOptions {
  public:
    CLI::Option* add(CLI::App& app, const char* key, const std::string& names,
                     const std::string& unit, const std::string& help);

    nlohmann::json record() const;

    InputNamer namer() const;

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

// The drop of `load` and `run`: shape, dimensions, product and rate.
void add_drop_options(RecordOptions& o, CLI::App& app, DropNames names);

// The stream: width, depth, velocity (required) and slope.
void add_stream_options(RecordOptions& o, CLI::App& app);

// The inputs of `reach` or of `run`, none required by the parser: which set
// was given decides, and the record readers name what is missing.
void add_scenario_options(RecordOptions& o, CLI::App& app);

// --format (text, csv or json) and the --json flag that says json and
// excludes it, for commands that write text, CSV or JSON.
void add_format_options(CLI::App& cmd, std::string& format, bool& json, const char* format_help,
                        const char* json_help);

// --crlf, for the commands that can write CSV: each record ends in CR LF.
void add_crlf_flag(CLI::App& cmd, bool& crlf);

// The line end of the CSV records: CR LF when `crlf` (the --crlf flag).
// `writes_csv` says whether the answer chosen is CSV; --crlf on any other
// answer is a usage error, said on standard error after `program` (the
// message prefix), and throws Stopped{exit_usage}.
CsvLineEnd csv_line_end(bool crlf, bool writes_csv, const std::string& program);

// The case file argument of `open` and `report`, and their footer.
void add_case_file(CLI::App& cmd, std::string& path);

// The --json flag of the commands that write one answer.
void add_json_flag(CLI::App& cmd, bool& json);

extern const char* const number_rule_note;

// Appended to the help of --json: where the installed JSON Schema of the
// answers is.
extern const char* const json_schema_note;

} // namespace solmet::cli::subcommand
