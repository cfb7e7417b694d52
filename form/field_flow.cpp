#include "field_flow.hpp"

#include "field_check.hpp"
#include "field_reach.hpp"
#include "field_text.hpp"
#include "form_keys.hpp"
#include "visible.hpp"

#include <cmath>

namespace solmet::form {

namespace {

constexpr double m3s_per_cfs = ft2m * ft2m * ft2m;

std::string typed_mean_annual_flow(const casefile::Case& form) {
    const auto it = form.inputs.find(casefile::mean_annual_flow_key);
    return it == form.inputs.end() ? std::string() : it->second;
}

} // namespace

std::optional<std::string> mean_annual_flow_refusal(const casefile::Case& form) {
    const std::string typed = typed_mean_annual_flow(form);
    // The field's own mark: empty passes, and a finite number above zero
    // (at least text::smallest_positive, far below any stream) gives a ratio.
    const auto problem = text::field_problem(typed, need(casefile::mean_annual_flow_key));
    if (!problem) return std::nullopt;
    return label(casefile::mean_annual_flow_key) + ", \"" + text::visible_utf8(typed) +
           "\": " + *problem;
}

double field_q_ratio(const casefile::Case& form, const SpillTrace& trace) {
    if (mean_annual_flow_refusal(form)) return NAN;
    const auto Qa_cfs = text::parse_number(typed_mean_annual_flow(form));
    if (!Qa_cfs) return NAN;
    return q_ratio_from_mean_annual(trace, *Qa_cfs * m3s_per_cfs);
}

} // namespace solmet::form
