#include "incident_fields.hpp"

namespace solmet::form {

const std::array<IncidentField, 7> incident_fields{{
    {"name", "Incident or fire name", ""},
    {"datetime", "Date and time of the drop", "e.g. 2026-08-14 15:40 MDT"},
    {"stream", "Stream name", ""},
    {"latitude", "Latitude (decimal degrees)", "e.g. 44.0521"},
    {"longitude", "Longitude (decimal degrees)", "e.g. -121.3153"},
    {"reporter", "Reported by", ""},
    {"notes", "Notes", ""},
}};

namespace {

const std::string& text_of(const casefile::Incident& incident, const char* key) {
    return *casefile::incident_text(incident, key); // every key here is one of incident_keys
}

std::string label_of(const std::string& key) {
    for (const IncidentField& f : incident_fields)
        if (key == f.key) return f.label;
    return key;
}

} // namespace

std::vector<IncidentProblem> incident_problems(const casefile::Incident& incident) {
    std::vector<IncidentProblem> problems;
    for (const char* key : {"latitude", "longitude"}) {
        const bool latitude = std::string(key) == "latitude";
        if (const auto why = casefile::coordinate_problem(text_of(incident, key), latitude))
            problems.push_back({key, *why, *why});
    }
    // The texts in the dialog's order of checking: the coordinates among the
    // last, since a coordinate too long is also no number.
    for (const char* key :
         {"name", "datetime", "stream", "reporter", "latitude", "longitude", "notes"}) {
        if (const auto why = casefile::incident_text_problem(key, text_of(incident, key)))
            problems.push_back({key, *why, label_of(key) + ": " + *why + "."});
    }
    return problems;
}

} // namespace solmet::form
