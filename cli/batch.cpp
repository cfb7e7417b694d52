#include "batch.hpp"

#include "csv.hpp"
#include "echo.hpp"
#include "field_text.hpp"
#include "json_text.hpp"
#include "line_input.hpp"
#include "progress.hpp"

#ifdef _OPENMP
#include <omp.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace solmet::cli {

using nlohmann::json;

namespace {

constexpr std::string_view utf8_bom = "\xEF\xBB\xBF";

// A chunk: as many lines as keep every thread busy past the odd slow
// scenario, and no more bytes than a few long lines.
constexpr std::size_t lines_per_job = 64;
constexpr std::size_t chunk_bytes = std::size_t{8} << 20;

// "1 MiB", or the bytes of a limit that is no whole number of MiB.
std::string size_text(std::size_t bytes) {
    if (bytes % (std::size_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

void drop_bom(std::string& text) {
    if (text.starts_with(utf8_bom)) text.erase(0, utf8_bom.size());
}

// Invalid UTF-8 (a CSV cell can hold any bytes) is written as U+FFFD rather
// than aborting the line.
std::string json_line(const Json& answer) {
    return json_text(with_schema(answer)) + "\n";
}

std::string csv_cell(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null:
        return "";
    case Json::value_t::string:
        return csv_text(value.get_ref<const std::string&>());
    case Json::value_t::number_float:
        return text::shortest(value.get<double>());
    case Json::value_t::boolean:
        return value.get<bool>() ? "true" : "false";
    default: // whole numbers
        return value.dump(-1, ' ', false, json::error_handler_t::replace);
    }
}

// The column beside the guarded id that gives the id as the scenario did, for
// a program that joins the answers back to its scenarios: the guarded cell of
// "=A1" is "'=A1", which matches nothing. The one cell no formula guard
// covers (a spreadsheet user reads the id column instead); its control
// characters are escaped as in every cell, so that answers shown on a
// terminal cannot drive it.
constexpr const char* csv_raw_id_column = "id_raw";

// The id as the scenario gave it: a CSV cell's text without the formula
// guard; a JSON number as it is written.
std::string csv_raw_id(const Json& id) {
    if (id.is_null()) return "";
    if (id.is_string()) return csv_visible(id.get<std::string>());
    return id.dump(-1, ' ', false, json::error_handler_t::replace);
}

// The header row: the output columns, and the raw id after the id when the
// scenarios have ids.
std::vector<std::string> csv_answer_columns(bool with_id) {
    std::vector<std::string> names;
    for (const std::string& column : output_columns()) {
        if (column == key::id && !with_id) continue;
        names.push_back(column);
        if (column == key::id) names.push_back(csv_raw_id_column);
    }
    return names;
}

std::string csv_answer(const Json& answer, bool with_id, CsvLineEnd end) {
    std::vector<std::string> cells;
    for (const std::string& column : output_columns()) {
        if (column == key::id && !with_id) continue;
        const auto it = answer.find(column);
        cells.push_back(it == answer.end() ? std::string() : csv_cell(*it));
        if (column == key::id)
            cells.push_back(it == answer.end() ? std::string() : csv_raw_id(*it));
    }
    return csv_row(cells, end);
}

// Answers of one chunk go out as soon as every answer before them is ready,
// so the output streams in input order whatever order the threads finish in.
class OrderedWriter {
  public:
    OrderedWriter(AnswerOutput& out, std::size_t count, Progress& progress)
        : out_(out), ready_(count), progress_(progress) {}

    void put(std::size_t index, std::string text) {
        const std::lock_guard lock(mutex_);
        ready_[index] = std::move(text);
        std::string lines;
        std::size_t answers = 0;
        while (next_ < ready_.size() && ready_[next_]) {
            lines += *ready_[next_];
            ready_[next_].reset();
            ++next_;
            ++answers;
        }
        if (answers > 0) out_.write(lines, answers);
        progress_.advance(1);
    }

  private:
    AnswerOutput& out_;
    std::mutex mutex_;
    std::vector<std::optional<std::string>> ready_;
    std::size_t next_ = 0;
    Progress& progress_;
};

// One scenario as read: JSON Lines are parsed by the worker that answers
// them; CSV rows arrive already split (their quoting spans lines).
struct Item {
    Line line;           // JSON Lines input
    json record;         // CSV input
    std::string problem; // CSV: what makes the row unusable
};

// Reads up to a chunk of JSON Lines: fewer at the end of the input, and fewer
// when no more input has arrived yet, so that lines fed one by one through a
// pipe are answered one by one.
std::vector<Item> read_json_chunk(std::streambuf& in, std::size_t max_lines, std::size_t limit,
                                  bool first) {
    std::vector<Item> items;
    std::size_t bytes = 0;
    Line line;
    while (items.size() < max_lines && bytes < chunk_bytes && read_line(in, line, limit)) {
        if (first && items.empty()) drop_bom(line.text);
        bytes += line.text.size();
        items.push_back(Item{std::move(line), {}, {}});
        if (in.in_avail() <= 0) break; // compute what has come; the rest may be a while
    }
    return items;
}

// The header names the values of each row. A header that cannot name them
// (broken quoting, a name twice) spoils every row, and each row says so.
struct CsvHeader {
    std::vector<std::string> names;
    std::string problem;
    bool present = false; // false for an empty input
    bool has_id = false;
};

CsvHeader read_csv_header(CsvReader& reader) {
    CsvRecord header;
    CsvHeader h;
    if (!reader.next(header)) return h;
    h.present = true;
    if (!header.fields.empty()) drop_bom(header.fields.front());
    if (!header.error.empty()) {
        h.problem = "the header row is not usable: " + header.error;
    } else {
        const std::vector<std::string>& f = header.fields;
        for (std::size_t i = 0; i < f.size() && h.problem.empty(); ++i) {
            if (std::find(f.begin() + static_cast<std::ptrdiff_t>(i) + 1, f.end(), f[i]) !=
                f.end()) {
                h.problem = "the header names the column " + quoted_echo(f[i]) + " twice";
            }
        }
    }
    h.has_id =
        std::find(header.fields.begin(), header.fields.end(), key::id) != header.fields.end();
    h.names = std::move(header.fields);
    return h;
}

std::vector<Item> read_csv_chunk(CsvReader& reader, std::streambuf& in, const CsvHeader& header,
                                 std::size_t max_rows, const std::string& too_long) {
    std::vector<Item> items;
    std::size_t bytes = 0;
    CsvRecord row;
    while (items.size() < max_rows && bytes < chunk_bytes && reader.next(row)) {
        Item item;
        item.record = json::object();
        // A row with broken quoting may have cut its cells anywhere: none of
        // them, the id included, is trusted.
        if (!row.error.empty() || row.too_long) row.fields.clear();
        for (std::size_t i = 0; i < std::min(row.fields.size(), header.names.size()); ++i) {
            bytes += row.fields[i].size();
            if (!row.fields[i].empty()) item.record[header.names[i]] = row.fields[i];
        }
        const std::string at_line = " (line " + std::to_string(row.line) + ")";
        if (!header.problem.empty()) {
            item.problem = header.problem;
        } else if (row.too_long) {
            item.problem = too_long + at_line;
        } else if (row.blank) {
            item.problem = "empty row" + at_line;
        } else if (!row.error.empty()) {
            item.problem = row.error + at_line;
        } else if (row.fields.size() != header.names.size()) {
            item.problem = "the row has " + std::to_string(row.fields.size()) +
                           " fields and the header " + std::to_string(header.names.size()) +
                           at_line;
        }
        items.push_back(std::move(item));
        if (in.in_avail() <= 0) break; // compute what has come; the rest may be a while
    }
    return items;
}

} // namespace

BatchOutcome run_batch(std::istream& in, AnswerOutput& out, const BatchOptions& options) {
    const bool csv = options.format == BatchFormat::csv;
    const unsigned jobs = std::max(1u, options.jobs);
    const std::size_t max_lines = lines_per_job * jobs;
    Progress progress(options.progress);
    BatchOutcome outcome;
    const std::string line_too_long = "the line is longer than " + size_text(options.line_limit) +
                                      ": not a scenario (the rest of it was skipped)";
    const std::string row_too_long =
        "the row is longer than " + size_text(options.line_limit) + ": not a scenario";

    std::optional<CsvReader> csv_reader;
    CsvHeader header;
    if (csv) {
        csv_reader.emplace(in, options.line_limit);
        header = read_csv_header(*csv_reader);
        if (header.present) {
            out.write(csv_row(csv_answer_columns(header.has_id), options.line_end), 0);
        }
    }

    std::atomic<std::size_t> failures = 0;
    for (bool first = true; !out.failed(); first = false) {
        const std::vector<Item> items =
            csv ? read_csv_chunk(*csv_reader, *in.rdbuf(), header, max_lines, row_too_long)
                : read_json_chunk(*in.rdbuf(), max_lines, options.line_limit, first);
        if (items.empty()) break;
        OrderedWriter writer(out, items.size(), progress);
        const auto answer = [&](std::size_t i) {
            const Item& item = items[i];
            Json result;
            if (!csv) {
                result = item.line.too_long ? error_answer(Json::object(), line_too_long)
                                            : answer_json_line(item.line.text, options.with_trace);
            } else if (!item.problem.empty()) {
                result = Json::object();
                if (const auto id = item.record.find(key::id); id != item.record.end()) {
                    result[key::id] = *id;
                }
                result = error_answer(std::move(result), item.problem);
            } else {
                result = answer_record(item.record, false);
            }
            if (result.contains(key::error)) ++failures;
            writer.put(i, csv ? csv_answer(result, header.has_id, options.line_end)
                              : json_line(result));
        };

        // `jobs` is the number of threads in all. Scenarios are the coarse,
        // independent work and get the threads first; only when there are
        // fewer scenarios than threads do the model's own parallel loops (the
        // routing of an order's points, the exposure over the reach) get the
        // rest. So a batch never runs more threads than asked, and --jobs 1
        // is one core.
        const std::size_t count = items.size();
        const int workers = static_cast<int>(std::clamp<std::size_t>(count, 1, jobs));
        [[maybe_unused]] const int inner = static_cast<int>(jobs) / workers;
        if (workers == 1) {
#ifdef _OPENMP
            omp_set_num_threads(inner);
#endif
            for (std::size_t i = 0; i < count; ++i)
                answer(i);
        } else {
#ifdef _OPENMP
            omp_set_max_active_levels(inner > 1 ? 2 : 1);
#endif
#pragma omp parallel num_threads(workers)
            {
#ifdef _OPENMP
                omp_set_num_threads(inner); // this worker's share for nested loops
#endif
#pragma omp for schedule(dynamic, 1)
                for (std::size_t i = 0; i < count; ++i)
                    answer(i);
            }
        }
        out.flush(); // the end of a chunk: whatever reads the answers sees them
    }
    out.flush();
    outcome.all_good = failures == 0;
    outcome.output_failed = out.failed();
    return outcome;
}

bool run_batch(std::istream& in, std::ostream& out, const BatchOptions& options) {
    AnswerOutput output(out);
    const BatchOutcome outcome = run_batch(in, output, options);
    return outcome.all_good && !outcome.output_failed;
}

} // namespace solmet::cli
