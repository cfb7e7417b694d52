#pragma once
// What the runs of several subcommands share: the exit statuses, the answer
// and its notes printed, the historic-product warning, a scenario read from
// the inputs of `reach` or of `run`, and a case file computed again.

#include "answers.hpp"
#include "case_commands.hpp"
#include "options.hpp"
#include "scenario.hpp"

#include <string>

namespace solmet::cli::subcommand {

inline constexpr int exit_failed = 1;
inline constexpr int exit_usage = 2;

// A command that has stopped on a failure and has already said why on
// standard error: main ends with `status`, writing nothing more (the output
// check of a successful run would only repeat the message).
struct Stopped {
    int status;
};

// One JSON answer on standard output, on one line, its "schema" first (text
// that is not UTF-8 replaced; line breakers and controls escaped, json_text.hpp).
void print_json(const Json& j);

// What opens every message on standard error: "solmet-cli SUBCOMMAND: ",
// set by main once the command line names the subcommand ("solmet-cli: "
// until then).
std::string& message_prefix();

// A warning, and a note, on standard error: the prefix, "warning: " or
// "note: ", the text.
void warn(const std::string& text);
void note(const std::string& text);

// The notes of a calculation on standard error, one note each.
void print_notes(const SpillTrace& trace);

// The warning on standard error when the product of `in` is historic.
void warn_if_historic(const LoadInputs& in);

// Step 2 of the inputs given: a drop (`run`) when --shape is there, else a
// load (`reach`). Throws InputProblem for a mix of the two.
ReachResult compute_scenario(const RecordOptions& o);

// Q/Qa for the field-data estimate of a scenario computed from `o`: as given,
// from the mean annual discharge given, or NaN.
double scenario_q_ratio(const RecordOptions& o, const SpillTrace& trace);

// A case file computed again, as `open` and `report` do.
struct ReopenedCase {
    casefile::Case c;
    RunInputs in;
    RunResult out;
};

// Reads the case file at `path` and computes it again, warning about a
// historic product and noting on standard error results that differ from
// those it holds. Throws CaseProblem, and whatever the calculation throws.
ReopenedCase reopen_case(const std::string& path);

} // namespace solmet::cli::subcommand
