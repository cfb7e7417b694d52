#pragma once
// JSON as the command line writes it: one object on one line, invalid UTF-8
// replaced by U+FFFD, and every character that a line-splitting reader or a
// terminal could take for a line break or a control written as a \u escape:
// DEL, the C1 controls U+0080..U+009F, U+2028 and U+2029 (the JSON writer
// already escapes the C0 controls). Bidirectional controls are escaped too,
// so that an echoed name cannot reverse the line around it on a terminal.
// The text reads back as the same JSON value.

#include <nlohmann/json.hpp>

#include <cmath>

#include <string>

namespace solmet::cli {

// `dumped` (a JSON text, valid UTF-8) with those characters escaped.
std::string escape_line_breakers(const std::string& dumped);

// One line of JSON for `value`, without the line feed.
template <class JsonValue> std::string json_text(const JsonValue& value) {
    return escape_line_breakers(value.dump(-1, ' ', false, JsonValue::error_handler_t::replace));
}

// A figure, or null where the model has no finite one (JSON has no NaN).
inline nlohmann::ordered_json number_or_null(double v) {
    return std::isfinite(v) ? nlohmann::ordered_json(v) : nlohmann::ordered_json(nullptr);
}

// {"schema": 1, "error": message}: the fields of a batch line's error, for a
// command that fails with JSON asked for.
std::string json_error_text(const std::string& message);

// Standard output of a command asked for JSON: one object on one line. The
// answer; or, when the command fails before its answer went out, the error
// object instead, so that a program reading the output always gets an
// object. Neither is thread-safe; a command writes one.
void print_json_answer(const std::string& line);
void print_json_error(const std::string& message);

} // namespace solmet::cli
