#pragma once
// Batch runs: many scenarios in, one answer per scenario out, in input order.
// Nothing a line holds can end the batch: every problem becomes the "error" of
// that line's answer. The input is read in chunks of lines, each computed on
// the threads asked for and written before the next chunk is read, so a
// batch holds one chunk at a time however long its input.

#include "answer_output.hpp"
#include "answers.hpp"
#include "batch_answer.hpp"
#include "csv.hpp"
#include "line_input.hpp"

#include <nlohmann/json.hpp>

#include <cstddef>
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
    std::FILE* progress = nullptr; // where to count answers (only a terminal gets a count)
    std::size_t line_limit = cli::line_limit; // longest line or CSV record kept (bytes)
    CsvLineEnd line_end = CsvLineEnd::lf;     // CSV only: how each answer row ends
};

struct BatchOutcome {
    bool all_good = true; // every scenario answered succeeded
    bool output_failed = false;
};

// Reads every scenario from `in`, computes them on `jobs` threads and writes
// the answers to `out` in input order. JSON Lines: one line per input line.
// CSV: a header row of output columns (with ids, the guarded id and then
// id_raw, the id as given), then one row per input row, each ended by
// options.line_end. A line
// (or CSV record) longer than options.line_limit gets an error answer and the
// rest of it is skipped. Stops early when the output fails.
BatchOutcome run_batch(std::istream& in, AnswerOutput& out, const BatchOptions& options);

// The same onto a plain stream. True when every scenario succeeded and every
// answer was written.
bool run_batch(std::istream& in, std::ostream& out, const BatchOptions& options);

} // namespace solmet::cli
