#include "batch.hpp"

#include "csv.hpp"
#include "echo.hpp"
#include "field_text.hpp"
#include "json_text.hpp"
#include "line_input.hpp"
#include "progress.hpp"

#include <omp.h>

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

bool only_blanks(std::string_view s) {
    return s.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos;
}

// nlohmann prefixes its messages with the exception's kind and number, which
// says nothing to a planner, and repeats the token it stopped at, which may
// be most of a long line (a number of 900,000 digits too large for a double
// included): echoed short.
std::string plain_message(const json::exception& e) {
    std::string what = e.what();
    if (const std::size_t close = what.find("] "); close != std::string::npos) {
        what.erase(0, close + 2);
    }
    for (const std::string_view mark :
         {std::string_view("last read: '"), std::string_view("number overflow parsing '")}) {
        const std::size_t from = what.find(mark);
        const std::size_t to = what.rfind('\'');
        if (from != std::string::npos && to != std::string::npos && to >= from + mark.size()) {
            const std::size_t start = from + mark.size();
            what.replace(start, to - start, echo(std::string_view(what).substr(start, to - start)));
        }
    }
    return what;
}

Json error_answer(Json answer, const std::string& message) {
    answer[key::error] = message;
    return answer;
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

std::string csv_answer(const Json& answer, bool with_id) {
    std::vector<std::string> cells;
    for (const std::string& column : output_columns()) {
        if (column == key::id && !with_id) continue;
        const auto it = answer.find(column);
        cells.push_back(it == answer.end() ? std::string() : csv_cell(*it));
    }
    return csv_row(cells);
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

// Thrown by the parser's callback: the line is refused before it is built.
struct RefusedLine {
    std::string reason;
};

// Parses one JSON line, refusing nesting beyond nesting_limit and a key given
// twice in one object, as a repeated option is refused.
json parse_line(std::string_view line) {
    std::vector<std::set<std::string>> keys; // of each object being read
    const json::parser_callback_t check = [&](int depth, json::parse_event_t event, json& parsed) {
        switch (event) {
        case json::parse_event_t::object_start:
        case json::parse_event_t::array_start:
            if (depth >= nesting_limit) {
                throw RefusedLine{"objects and arrays nested more than " +
                                  std::to_string(nesting_limit) +
                                  " deep: a scenario is one object of plain values"};
            }
            if (event == json::parse_event_t::object_start) keys.emplace_back();
            break;
        case json::parse_event_t::key: {
            const std::string& k = parsed.get_ref<const std::string&>();
            if (!keys.empty() && !keys.back().insert(k).second) {
                throw RefusedLine{"the key " + quoted_echo(k) + " is given twice"};
            }
            break;
        }
        case json::parse_event_t::object_end:
            if (!keys.empty()) keys.pop_back();
            break;
        default:
            break;
        }
        return true;
    };
    return json::parse(line, check);
}

} // namespace

Json answer_record(const json& record, bool with_trace) {
    Json answer = Json::object();
    if (record.is_object()) {
        if (const auto id = record.find(key::id); id != record.end()) {
            if (!id->is_string() && !id->is_number() && !id->is_null()) {
                return error_answer(std::move(answer),
                                    "id must be a text, a number or null, not " + kind_of(*id));
            }
            answer[key::id] = *id;
        }
    }
    try {
        const Scenario scenario = read_scenario(record);
        const Json results = std::visit(
            [&](const auto& in) {
                if constexpr (std::is_same_v<std::decay_t<decltype(in)>, RunInputs>) {
                    return run_json(in, compute_run(in), with_trace);
                } else {
                    return reach_json(in, compute_reach(in), with_trace);
                }
            },
            scenario);
        for (const auto& item : results.items())
            answer[item.key()] = item.value();
        return answer;
    } catch (const FatalModelError& e) {
        return error_answer(std::move(answer),
                            std::string(FatalModelError::title()) + ": " + e.what());
    } catch (const ModelError& e) {
        return error_answer(std::move(answer), e.what());
    } catch (const InputProblem& e) {
        return error_answer(std::move(answer), e.what());
    } catch (const InputOutOfRange& e) {
        return error_answer(std::move(answer), e.what());
    } catch (const std::exception& e) {
        return error_answer(std::move(answer), std::string("internal error: ") + e.what());
    }
}

Json answer_json_line(std::string_view line, bool with_trace) {
    if (line.ends_with('\r')) line.remove_suffix(1); // CRLF files
    if (only_blanks(line)) return error_answer(Json::object(), "empty line");
    // The parser would stop at a NUL byte and take what came before it for
    // the whole line.
    if (const std::size_t nul = line.find('\0'); nul != std::string_view::npos) {
        return error_answer(Json::object(),
                            "not a JSON line: a NUL byte at column " + std::to_string(nul + 1));
    }
    json record;
    try {
        record = parse_line(line);
    } catch (const RefusedLine& e) {
        return error_answer(Json::object(), "not a scenario line: " + e.reason);
    } catch (const json::exception& e) {
        return error_answer(Json::object(), "not a JSON line: " + plain_message(e));
    }
    return answer_record(record, with_trace);
}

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
            std::vector<std::string> names;
            for (const std::string& column : output_columns()) {
                if (column != key::id || header.has_id) names.push_back(column);
            }
            out.write(csv_row(names), 0);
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
            writer.put(i, csv ? csv_answer(result, header.has_id) : json_line(result));
        };

        // `jobs` is the number of threads in all. Scenarios are the coarse,
        // independent work and get the threads first; only when there are
        // fewer scenarios than threads do the model's own parallel loops (the
        // routing of an order's points, the exposure over the reach) get the
        // rest. So a batch never runs more threads than asked, and --jobs 1
        // is one core.
        const std::size_t count = items.size();
        const int workers = static_cast<int>(std::clamp<std::size_t>(count, 1, jobs));
        const int inner = static_cast<int>(jobs) / workers;
        if (workers == 1) {
            omp_set_num_threads(inner);
            for (std::size_t i = 0; i < count; ++i)
                answer(i);
        } else {
            omp_set_max_active_levels(inner > 1 ? 2 : 1);
#pragma omp parallel num_threads(workers)
            {
                omp_set_num_threads(inner); // this worker's share for nested loops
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
