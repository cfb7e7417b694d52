#pragma once
// The form's two buttons without the form: Compute Load and Compute Length
// from the fields' texts as typed, to the texts the fields then show, the
// fields they empty and the box that refuses them. Plain C++, no Qt: the
// window and the page run these, so both say exactly the same thing.

#include "case_file.hpp"
#include "main_functions.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace solmet::form {

// A box that refuses a step: its title ("Error", or a fatal model error's
// own) and its text, plain text, shown exactly. `critical` for the model's
// fatal errors, which the window shows with the critical icon.
struct Refusal {
    std::string title;
    std::string text;
    bool critical = false;
};

// What a step does to the form. A refused step may still have shown a
// result it computed before the refusal (the discharge of Compute Length).
struct StepAnswer {
    std::map<std::string, std::string> shown; // result key -> text the field shows
    std::vector<std::string> cleared;         // result keys whose fields are emptied
    std::optional<Refusal> refusal;           // the box, when the step is refused
    // Compute Length's calculation, from which the panel draws; null otherwise.
    std::shared_ptr<const SpillTrace> trace;
};

// The traced driver a step runs: load M (lb), width B (ft), depth H (ft),
// velocity U (ft/s), misapplication length Ls (ft), slope S0 (ft/ft, 0 for
// none), toxicity value Ct (mg/L) -> the driver's trace. Throws the model's
// errors.
using Tracer = std::function<SpillTrace(double M, double B, double H, double U, double Ls,
                                        double S0, double Ct)>;

// The model's own driver.
SpillTrace model_tracer(double M, double B, double H, double U, double Ls, double S0, double Ct);

// Compute Load on the form `form` (its shape, product, inputs as typed):
// the area and load texts (one decimal; the load from the unrounded area),
// or the box that asks for what is missing or refuses a text. A negative or
// infinite size or rate empties the area and load; zero passes (a load of
// "0.0", which Compute Length explains).
StepAnswer compute_load(const casefile::Case& form);

// Compute Length on the form: the discharge (two decimals), the maximum
// exposure time (hours, two decimals) and the affected reach length (whole
// feet), with the load as the form shows it (its result text), or the box.
// A fatal model error (no influence length; a load of "0.0") empties the two
// results and keeps every input. `before_model`, when given, receives the
// answer so far (the discharge) just before the model runs, so that a form
// shows it through a long march. A mean annual discharge that gives no Q/Qa
// is refused with its reason (field_flow.hpp) before the model runs.
StepAnswer compute_length(const casefile::Case& form, const Tracer& tracer = model_tracer,
                          const std::function<void(const StepAnswer&)>& before_model = {});

} // namespace solmet::form
