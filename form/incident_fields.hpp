#pragma once
// The incident details as the form asks for them: each field's label and
// example, and what keeps a case from holding what was typed (a latitude or
// longitude that is no number of degrees within range, a text longer than a
// case keeps). Plain C++, no Qt: the window's dialog and the page say the
// same.

#include "case_file.hpp"

#include <array>
#include <string>
#include <vector>

namespace solmet::form {

struct IncidentField {
    const char* key;         // the case file's key ("latitude")
    const char* label;       // "Latitude (decimal degrees)"
    const char* placeholder; // an example, or ""
};

// In the dialog's order.
extern const std::array<IncidentField, 7> incident_fields;

// One thing the incident cannot keep: the field's key, the reason (the
// field's mark) and the line the dialog shows for it.
struct IncidentProblem {
    std::string key;
    std::string why;
    std::string line;
};

// Every problem of `incident`, in the order the dialog shows them: the
// coordinates' first (the line is the reason: "Latitude ... "), then each
// text longer than a case keeps ("Notes: 20001 characters, more than the
// 20000 a case keeps."). Empty when the case can keep it all.
std::vector<IncidentProblem> incident_problems(const casefile::Incident& incident);

} // namespace solmet::form
