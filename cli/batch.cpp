#include "batch.hpp"

#include "csv.hpp"
#include "field_text.hpp"
#include "progress.hpp"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace solmet::cli {

using nlohmann::json;

namespace {

constexpr std::string_view utf8_bom = "\xEF\xBB\xBF";

void drop_bom(std::string& text) {
    if (text.starts_with(utf8_bom)) text.erase(0, utf8_bom.size());
}

bool only_blanks(std::string_view s) {
    return s.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos;
}

// nlohmann prefixes its messages with the exception's kind and number, which
// says nothing to a planner.
std::string plain_message(const json::exception& e) {
    const std::string what = e.what();
    const std::size_t close = what.find("] ");
    return close == std::string::npos ? what : what.substr(close + 2);
}

Json error_answer(Json answer, const std::string& message) {
    answer[key::error] = message;
    return answer;
}

// Invalid UTF-8 (a CSV cell can hold any bytes) is written as U+FFFD rather
// than aborting the line.
std::string json_line(const Json& answer) {
    return answer.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

std::string csv_cell(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null:
        return "";
    case Json::value_t::string:
        return value.get<std::string>();
    case Json::value_t::number_float:
        return text::shortest(value.get<double>());
    case Json::value_t::boolean:
        return value.get<bool>() ? "true" : "false";
    default: // whole numbers, and an id given as an array or object in JSON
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

// Answers are written as soon as every answer before them is ready, so the
// output streams in input order whatever order the threads finish in.
class OrderedWriter {
  public:
    OrderedWriter(std::ostream& out, std::size_t count, std::FILE* progress)
        : out_(out), ready_(count), progress_(count, progress) {}

    void put(std::size_t index, std::string text) {
        const std::lock_guard lock(mutex_);
        ready_[index] = std::move(text);
        while (next_ < ready_.size() && ready_[next_]) {
            out_ << *ready_[next_];
            ready_[next_].reset();
            ++next_;
        }
        progress_.advance();
    }

  private:
    std::ostream& out_;
    std::mutex mutex_;
    std::vector<std::optional<std::string>> ready_;
    std::size_t next_ = 0;
    Progress progress_;
};

// One scenario as read: JSON Lines are parsed by the worker that answers
// them; CSV rows arrive already split (their quoting spans lines).
struct Item {
    std::string line;    // JSON Lines input
    json record;         // CSV input
    std::string problem; // CSV: what makes the row unusable
};

std::vector<Item> read_json_lines(std::istream& in) {
    std::vector<Item> items;
    std::string line;
    while (std::getline(in, line)) {
        if (items.empty()) drop_bom(line);
        items.push_back(Item{std::move(line), {}, {}});
    }
    return items;
}

struct CsvInput {
    std::vector<Item> items;
    bool has_header = false; // false for an empty input
    bool has_id = false;     // the header has an "id" column
};

// The header names the values of each row. A header that cannot name them
// (broken quoting, a name twice) spoils every row, and each row says so.
CsvInput read_csv(std::istream& in) {
    CsvReader reader(in);
    CsvRecord header;
    CsvInput input;
    if (!reader.next(header)) return input;
    input.has_header = true;
    if (!header.fields.empty()) drop_bom(header.fields.front());
    std::string header_problem;
    if (!header.error.empty()) {
        header_problem = "the header row is not usable: " + header.error;
    } else {
        for (std::size_t i = 0; i < header.fields.size() && header_problem.empty(); ++i) {
            const auto later = std::find(header.fields.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                         header.fields.end(), header.fields[i]);
            if (later != header.fields.end()) {
                header_problem = "the header names the column \"" + header.fields[i] + "\" twice";
            }
        }
    }

    input.has_id =
        std::find(header.fields.begin(), header.fields.end(), key::id) != header.fields.end();
    std::vector<Item>& items = input.items;
    CsvRecord row;
    while (reader.next(row)) {
        Item item;
        item.record = json::object();
        // A row with broken quoting may have cut its cells anywhere: none of
        // them, the id included, is trusted.
        if (!row.error.empty()) row.fields.clear();
        for (std::size_t i = 0; i < std::min(row.fields.size(), header.fields.size()); ++i) {
            if (!row.fields[i].empty()) item.record[header.fields[i]] = row.fields[i];
        }
        const std::string at_line = " (line " + std::to_string(row.line) + ")";
        if (!header_problem.empty()) {
            item.problem = header_problem;
        } else if (row.blank) {
            item.problem = "empty row" + at_line;
        } else if (!row.error.empty()) {
            item.problem = row.error + at_line;
        } else if (row.fields.size() != header.fields.size()) {
            item.problem = "the row has " + std::to_string(row.fields.size()) +
                           " fields and the header " + std::to_string(header.fields.size()) +
                           at_line;
        }
        items.push_back(std::move(item));
    }
    return input;
}

} // namespace

Json answer_record(const json& record, bool with_trace) {
    Json answer = Json::object();
    if (record.is_object()) {
        if (const auto id = record.find(key::id); id != record.end()) answer[key::id] = *id;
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
    } catch (const FatalModelError&) {
        return error_answer(std::move(answer),
                            std::string(FatalModelError::title()) + ": " + FatalModelError::text());
    } catch (const ModelError& e) {
        return error_answer(std::move(answer), e.what());
    } catch (const InputProblem& e) {
        return error_answer(std::move(answer), e.what());
    } catch (const std::exception& e) {
        return error_answer(std::move(answer), std::string("internal error: ") + e.what());
    }
}

Json answer_json_line(std::string_view line, bool with_trace) {
    if (line.ends_with('\r')) line.remove_suffix(1); // CRLF files
    if (only_blanks(line)) return error_answer(Json::object(), "empty line");
    json record;
    try {
        record = json::parse(line);
    } catch (const json::exception& e) {
        return error_answer(Json::object(), "not a JSON line: " + plain_message(e));
    }
    return answer_record(record, with_trace);
}

bool run_batch(std::istream& in, std::ostream& out, const BatchOptions& options) {
    const bool csv = options.format == BatchFormat::csv;
    CsvInput csv_input;
    if (csv) csv_input = read_csv(in);
    const std::vector<Item> items = csv ? std::move(csv_input.items) : read_json_lines(in);
    const bool with_id = csv_input.has_id;
    if (csv_input.has_header) {
        std::vector<std::string> header;
        for (const std::string& column : output_columns()) {
            if (column != key::id || with_id) header.push_back(column);
        }
        out << csv_row(header);
    }

    OrderedWriter writer(out, items.size(), options.progress);
    std::atomic<std::size_t> failures = 0;
    const auto answer = [&](std::size_t i) {
        const Item& item = items[i];
        Json result;
        if (!csv) {
            result = answer_json_line(item.line, options.with_trace);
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
        writer.put(i, csv ? csv_answer(result, with_id) : json_line(result));
    };

    // `jobs` is the number of threads in all. Scenarios are the coarse,
    // independent work and get the threads first; only when there are fewer
    // scenarios than threads do the model's own parallel loops (the routing
    // of an order's points, the exposure over the reach) get the rest. So a
    // batch never runs more threads than asked, and --jobs 1 is one core.
    const std::size_t count = items.size();
    const unsigned jobs = std::max(1u, options.jobs);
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
    out.flush();
    return failures == 0;
}

} // namespace solmet::cli
