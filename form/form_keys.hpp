#pragma once
// The form in words, without its widgets: the label of each field, the
// dimension fields of each drop shape, what a change of a field empties and
// what its text has to be. Plain C++, no Qt: the window and the page read the
// same rules, by the case file's keys ("width_ft", "load_lb").

#include "case_file.hpp"
#include "field_check.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace solmet::form {

// Keys of the two figures the product fills in; the case file keeps the
// product by name, so they have no input key of their own.
inline constexpr const char* mix_ratio_key = "mix_ratio_lb_gal";
inline constexpr const char* toxicity_key = "toxicity_mg_l";

// The form's label of a field, with its unit in parentheses, exactly as the
// layout writes it: input keys ("width_ft" -> "Stream Width (feet)"), result
// keys ("load_lb") and the product's two figures. The key itself for an
// unknown one.
std::string label(std::string_view key);

// The shape list's texts in list order, its placeholder first.
const std::vector<std::string>& shape_texts();

// The dimension input keys of a shape-list text ("Rectangle" ->
// drop_length_ft, drop_width_ft); none for the placeholder or an unknown text.
std::vector<std::string> dimension_keys(std::string_view shape);

// What a user's change of a field empties, in form order: for "shape" every
// dimension input and every result it makes stale; for "product", an input
// key, the results that depend on it. Results are only ever emptied by a
// change, never recomputed: a result on screen always belongs to the inputs
// beside it.
std::vector<std::string> cleared_by(std::string_view key);

// What an input's text has to be for the calculation (field_check.hpp); the
// mean annual discharge, optional, is a positive number when typed.
text::FieldNeed need(std::string_view input_key);

// Whether Compute Load, and Compute Length, find every input they need
// filled in the case as the form holds it: opening a case recomputes only
// then, so that a case saved half entered opens without a refusal box.
bool load_inputs_filled(const casefile::Case& form);
bool length_inputs_filled(const casefile::Case& form);

} // namespace solmet::form
