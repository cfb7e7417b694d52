#pragma once
// The answer to one scenario of a batch, from its JSON line or its parsed
// record: what `solmet-cli batch` writes for a line, and what the page's
// engine gives for the form's fields.

#include "answers.hpp"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace solmet::cli {

// Deepest nesting of objects and arrays a batch line may have. A scenario is
// one object of plain values; the limit only keeps a crafted line from
// exhausting the stack of whatever copies or writes it.
inline constexpr int nesting_limit = 32;

// The answer to one scenario record: its "id" when it has one (a text, a
// number or null), then either its inputs and results or "error". Never
// throws.
Json answer_record(const nlohmann::json& record, bool with_trace);

// The answer to one line of JSON Lines input: a line nested deeper than
// nesting_limit or naming a key twice is an error. Never throws.
Json answer_json_line(std::string_view line, bool with_trace);

// `answer` with its "error" set to `message`.
Json error_answer(Json answer, const std::string& message);

} // namespace solmet::cli
