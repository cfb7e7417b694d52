#pragma once
// Batch runs: many scenarios in, one answer per scenario out, in input order.
// Nothing a line holds can end the batch: every problem becomes the "error" of
// that line's answer.

#include "report.hpp"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <istream>
#include <ostream>
#include <string_view>

namespace solmet::cli {

enum class BatchFormat { json_lines, csv };

struct BatchOptions {
    BatchFormat format = BatchFormat::json_lines;
    unsigned jobs = 1;             // scenarios computed at the same time
    bool with_trace = false;       // JSON Lines only: add each driver trace
    std::FILE* progress = nullptr; // where to draw a progress bar (only a terminal gets one)
};

// The answer to one scenario record: its "id" when it has one, then either its
// inputs and results or "error". Never throws.
Json answer_record(const nlohmann::json& record, bool with_trace);

// The answer to one line of JSON Lines input. Never throws.
Json answer_json_line(std::string_view line, bool with_trace);

// Reads every scenario from `in`, computes them on `jobs` threads and writes
// the answers to `out` in input order. JSON Lines: one line per input line.
// CSV: a header row of output columns, then one row per input row. Returns
// true when every scenario succeeded.
bool run_batch(std::istream& in, std::ostream& out, const BatchOptions& options);

} // namespace solmet::cli
