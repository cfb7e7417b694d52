#pragma once
// The form and the case file: which field keeps which input of a case, the
// form read into a Case, and a Case typed into the form through the form's
// own handlers, so that opening a case leaves the form exactly as if the user
// had chosen and typed it.

#include "case_file.hpp"
#include "main_functions.hpp"

#include <QString>

#include <string_view>
#include <vector>

class QLineEdit;
class Ui_MainWindow;

namespace solmet::app {

// The field that keeps an input or a result of a case, by the case file's
// key ("width_ft", "load_lb"); null for any other key.
QLineEdit* field_of(const Ui_MainWindow& ui, std::string_view key);

// The form as a case: every input text exactly as typed, the shape by its
// list text and the product by its catalogue name ("" while the list shows
// its placeholder), the results as shown. `products` is the catalogue whose
// record i is item i of the product list.
casefile::Case collect_case(const Ui_MainWindow& ui, const std::vector<Product>& products,
                            const casefile::Incident& incident, const std::string& program);

// Types the case into a form at its start state: chooses the shape and the
// product in their lists, then types each input text, each change running the
// handler a user's change runs (stale results are cleared the normal way, a
// historic product is warned about). Only the chosen shape's dimension fields
// take text: the other shapes' fields stay empty and disabled, as the form
// keeps them. The case must have passed casefile::judge_case, which spells its
// shape as the list does and refuses shapes and products the lists lack.
void type_case(Ui_MainWindow& ui, const casefile::Case& c, const std::vector<Product>& products);

// Whether Compute Load, and Compute Length, find every input they need
// filled: opening a case recomputes only then, so that a case saved half
// entered opens without a refusal box.
bool load_inputs_filled(const Ui_MainWindow& ui);
bool length_inputs_filled(const Ui_MainWindow& ui);

} // namespace solmet::app
