#include "batch_answer.hpp"

#include "echo.hpp"
#include "record.hpp"

#include <set>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace solmet::cli {

using nlohmann::json;

namespace {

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

Json error_answer(Json answer, const std::string& message) {
    answer[key::error] = message;
    return answer;
}

} // namespace solmet::cli
