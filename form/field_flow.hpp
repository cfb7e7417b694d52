#pragma once
// The stream's mean annual discharge on the form: the optional Step 2 input
// from which the field-data estimate (Jobson 1996) takes Q/Qa, the run's
// discharge at the drop over the mean annual one. A resource advisor finds Qa
// at the nearest USGS gauge; left empty, the relation fitted without Q/Qa is
// used. The model's own results never depend on it. Plain C++, no Qt.

#include "case_file.hpp"
#include "main_functions.hpp"

#include <optional>
#include <string>

namespace solmet::form {

// Why the form's mean annual discharge (casefile::mean_annual_flow_key, cfs
// as typed) cannot give Q/Qa, as Compute Length's box says it, naming the
// field by its label with its unit ("Mean Annual Discharge (cubic feet per
// second), \"-3\": Negative: ..."), by the field's mark (text::FieldNeed::
// positive); nullopt when it is empty or a finite number above zero.
std::optional<std::string> mean_annual_flow_refusal(const casefile::Case& form);

// Q/Qa for the field relation of the run `trace` computed from `form`: the
// model's discharge Q = B H U at the drop over the mean annual discharge the
// form holds (cfs); NaN when the field is empty or refused, so that the fit
// without Q/Qa is used.
double field_q_ratio(const casefile::Case& form, const SpillTrace& trace);

} // namespace solmet::form
