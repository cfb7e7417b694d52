#include "case_commands.hpp"

#include "decimal_chars.hpp"

#include "answers.hpp"
#include "case_verdict.hpp"
#include "echo.hpp"
#include "field_text.hpp"
#include "file_access.hpp"
#include "point_distance.hpp"
#include "std_stream.hpp"
#include "visible.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace solmet::cli {

namespace {

std::string fixed2(double v) {
    return text::fixed_text(v, 2);
}

// The catalogue's product names, the placeholder left out.
std::vector<std::string> product_names() {
    std::vector<std::string> names;
    for (std::size_t i = 1; i < catalogue().size(); ++i)
        names.push_back(catalogue()[i].name);
    return names;
}

// How a message names the case file read: "standard input" for "-", else the
// name with its controls made visible.
std::string case_name(const std::string& path) {
    return text::visible(file_shown(path, false));
}

} // namespace

casefile::Incident read_incident(const std::vector<std::string>& assignments) {
    casefile::Incident incident;
    for (const std::string& a : assignments) {
        const std::size_t eq = a.find('=');
        if (eq == std::string::npos)
            throw InputProblem("--incident " + quoted_echo(a) + " is not KEY=VALUE");
        const std::string k = a.substr(0, eq);
        std::string* const text = casefile::incident_text(incident, k);
        if (!text)
            throw InputProblem("--incident: unknown key " + quoted_echo(k) +
                               " (name, datetime, stream, latitude, longitude, reporter or notes)");
        const std::string value = a.substr(eq + 1);
        if (const auto problem = casefile::incident_text_problem(k, value))
            throw InputProblem("--incident " + k + ": " + *problem);
        if (k == "latitude" || k == "longitude") {
            if (const auto problem = casefile::coordinate_problem(value, k == "latitude"))
                throw InputProblem("--incident " + k + ": " + *problem);
        }
        *text = value;
    }
    return incident;
}

std::string form_shape_name(Shape shape) {
    std::string name = shape_name(shape);
    name.front() = static_cast<char>(name.front() - 'a' + 'A');
    return name;
}

std::map<std::string, std::string> result_texts(const RunResult& out) {
    return {{"area_ft2", out.load.area_text},
            {"load_lb", out.load.load_text},
            {"discharge_cfs", out.reach.discharge_text},
            {"exposure_hours", out.reach.exposure_hours_text},
            {"reach_ft", out.reach.reach_length_text}};
}

casefile::Case run_case(const nlohmann::json& record, const RunInputs& in, const RunResult& out,
                        const casefile::Incident& incident, const std::string& program) {
    casefile::Case c;
    c.shape = form_shape_name(in.load.drop.shape);
    c.product = catalogue().at(in.load.product).name;
    for (const char* k : casefile::input_keys) {
        const auto it = record.find(k);
        if (it != record.end() && it->is_string()) c.inputs[k] = it->get<std::string>();
    }
    c.incident = incident;
    c.results = result_texts(out);
    c.program = program;
    return c;
}

bool saves_to_standard_output(const std::string& path) {
    if (names_std_stream(path)) return true;
    try {
        return casefile::output_target(path, {.standard_output = true, .input = {}})
            .standard_output;
    } catch (const casefile::FileError&) {
        return false; // save_case_file says why
    }
}

void save_case_file(const std::string& path, const casefile::Case& c) {
    const std::string shown_name = text::visible(file_shown(path, true));
    try {
        const std::string bytes = casefile::write_case(c);
        casefile::write_output(
            casefile::output_target(path, {.standard_output = true, .input = {}}), bytes);
    } catch (const casefile::FileError& e) {
        throw CaseProblem("cannot save " + shown_name + ": " + e.what());
    } catch (const casefile::CaseFileError& e) {
        throw CaseProblem("cannot save " + e.located(file_shown(path, true)));
    }
}

std::optional<std::string> try_save_case_file(const std::string& path, const casefile::Case& c) {
    try {
        save_case_file(path, c);
        return std::nullopt;
    } catch (const CaseProblem& e) {
        return e.what();
    }
}

casefile::Case load_case_file(const std::string& path) {
    if (path.empty())
        throw InputProblem("CASE is an empty file name: give the name of a case file (.solmet), "
                           "or - for standard input");
    try {
        casefile::Case c = casefile::read_case_file(path);
        const casefile::CaseVerdict verdict = casefile::judge_case(c, product_names());
        if (!verdict.complete()) throw CaseProblem(case_name(path) + ": " + verdict.message());
        return c;
    } catch (const casefile::CaseFileError& e) {
        throw CaseProblem(e.located(file_shown(path, false)));
    }
}

RunInputs case_run_inputs(const casefile::Case& c, const std::string& path) {
    // The product was judged by its name with the case: an index, which `run`
    // also takes, would pick whatever product the catalogue of the day lists
    // at that place.
    nlohmann::json record = nlohmann::json::object();
    record[key::shape] = c.shape;
    record[key::product] = c.product;
    for (const auto& [k, text] : c.inputs)
        record[k] = text;
    try {
        return read_run_inputs(record, key_as_is);
    } catch (const InputProblem& e) {
        throw CaseProblem(case_name(path) + ": " + e.what());
    } catch (const InputOutOfRange& e) {
        throw CaseProblem(case_name(path) + ": " + e.what());
    }
}

std::optional<std::string> results_mismatch(const casefile::Case& c, const RunResult& out,
                                            const std::string& path) {
    if (c.results.empty()) return std::nullopt;
    std::string differences;
    for (const auto& [k, now] : result_texts(out)) {
        const auto it = c.results.find(k);
        const std::string stored = it == c.results.end() ? std::string() : it->second;
        if (stored == now) continue;
        if (!differences.empty()) differences += "; ";
        differences += k + " " + quoted_echo(stored) + " stored, " + quoted_echo(now) + " now";
    }
    if (differences.empty()) return std::nullopt;
    return case_name(path) + ": the results it holds (computed by " +
           (c.program.empty() ? std::string("an unknown program") : quoted_echo(c.program)) +
           ") differ from those computed now: " + differences;
}

std::string miles_text(double feet) {
    return std::isfinite(feet) && feet >= 0 ? fixed2(feet / 5280) : std::string();
}

std::string kilometres_text(double feet) {
    return std::isfinite(feet) && feet >= 0 ? fixed2(feet * 0.3048 / 1000) : std::string();
}

std::string hours_minutes_text(double hours) {
    if (!std::isfinite(hours) || hours < 0) return {};
    const double minutes = std::nearbyint(hours * 60);
    if (minutes > 1e15) return {};
    const auto m = static_cast<long long>(minutes);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%lld:%02lld", m / 60, m % 60);
    return buf;
}

std::string describe_case_points(const std::vector<casefile::PointOfInterest>& points) {
    if (points.empty()) return {};
    std::string s = "points of interest:\n";
    for (const casefile::PointOfInterest& p : points) {
        s += "  " + (p.name.empty() ? std::string("(no name)") : echo(p.name)) + ": ";
        const text::PointDistance d = text::parse_point_distance(p.at);
        if (!d.feet) {
            s += quoted_echo(p.at) + " (" + d.refusal->message + ")\n";
            continue;
        }
        const bool plain = text::parse_number(p.at).has_value();
        s += plain ? text::shortest(*d.feet) + " ft\n"
                   : echo(p.at) + " (" + text::shortest(*d.feet) + " ft)\n";
    }
    return s;
}

nlohmann::ordered_json case_points_json(const std::vector<casefile::PointOfInterest>& points) {
    Json list = Json::array();
    for (const casefile::PointOfInterest& p : points) {
        const text::PointDistance d = text::parse_point_distance(p.at);
        list.push_back(
            {{"name", p.name}, {"at", p.at}, {"distance_ft", d.feet ? Json(*d.feet) : Json()}});
    }
    return list;
}

} // namespace solmet::cli
