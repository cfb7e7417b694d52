#include "case_file.hpp"

#include "field_text.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <set>
#include <vector>

namespace solmet::casefile {

namespace {

using json = nlohmann::ordered_json;

// A case is three levels deep; a file far deeper is hostile, and its depth
// would otherwise cost stack in copying and printing.
constexpr std::size_t max_depth = 16;

std::string echoed(std::string_view text) {
    constexpr std::size_t longest = 40;
    std::string out;
    for (const char ch : text.substr(0, longest))
        out += static_cast<unsigned char>(ch) < 0x20 ? '?' : ch;
    return "\"" + out + (text.size() > longest ? "...\"" : "\"");
}

json parse_strictly(std::string_view bytes) {
    std::vector<std::set<std::string>> keys_at_depth; // keys seen in each open object
    std::string duplicate;
    bool too_deep = false;
    const auto check = [&](int depth, json::parse_event_t event, json& parsed) {
        switch (event) {
        case json::parse_event_t::object_start:
            keys_at_depth.emplace_back();
            [[fallthrough]];
        case json::parse_event_t::array_start:
            if (static_cast<std::size_t>(depth) >= max_depth) too_deep = true;
            break;
        case json::parse_event_t::object_end:
            if (!keys_at_depth.empty()) keys_at_depth.pop_back();
            break;
        case json::parse_event_t::key:
            if (!keys_at_depth.empty() &&
                !keys_at_depth.back().insert(parsed.get<std::string>()).second && duplicate.empty())
                duplicate = parsed.get<std::string>();
            break;
        default:
            break;
        }
        return !too_deep && duplicate.empty();
    };
    json doc;
    try {
        doc = json::parse(bytes.begin(), bytes.end(), check);
    } catch (const json::exception& e) { // a syntax error, or a number beyond double's range
        if (too_deep) throw CaseFileError("The file is nested deeper than a case file ever is.");
        if (!duplicate.empty())
            throw CaseFileError("The file names " + echoed(duplicate) + " twice.");
        throw CaseFileError(std::string("The file is not valid JSON (") + e.what() + ").");
    }
    if (too_deep) throw CaseFileError("The file is nested deeper than a case file ever is.");
    if (!duplicate.empty()) throw CaseFileError("The file names " + echoed(duplicate) + " twice.");
    return doc;
}

const json* member(const json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

std::string text_of(const json& object, const char* key, const std::string& where) {
    const json* v = member(object, key);
    if (!v) return {};
    if (!v->is_string())
        throw CaseFileError("\"" + std::string(key) + "\" in " + where + " must be text, not " +
                            std::string(v->type_name()) + ".");
    return v->get<std::string>();
}

const json& object_of(const json& doc, const char* key, const json& empty) {
    const json* v = member(doc, key);
    if (!v) return empty;
    if (!v->is_object())
        throw CaseFileError("\"" + std::string(key) + "\" must be an object of texts, not " +
                            std::string(v->type_name()) + ".");
    return *v;
}

// The optional keys of the point of interest and the range's settings.
void put_point_and_ranges(json& doc, const Case& c) {
    if (!c.point_ft.empty()) doc["point_of_interest_ft"] = c.point_ft;
    if (!c.ranges) return;
    json low = json::object(), high = json::object();
    for (const char* k : input_keys) {
        if (const auto it = c.ranges->low.find(k); it != c.ranges->low.end()) low[k] = it->second;
        if (const auto it = c.ranges->high.find(k); it != c.ranges->high.end())
            high[k] = it->second;
    }
    doc["ranges"] = {{"low", std::move(low)},
                     {"high", std::move(high)},
                     {"samples", c.ranges->samples},
                     {"seed", c.ranges->seed}};
}

void get_point_and_ranges(const json& doc, Case& c) {
    c.point_ft = text_of(doc, "point_of_interest_ft", "the case");
    const json* ranges = member(doc, "ranges");
    if (!ranges) return;
    const json empty = json::object();
    const json& r = object_of(doc, "ranges", empty);
    RangeSettings settings;
    const json& low = object_of(r, "low", empty);
    const json& high = object_of(r, "high", empty);
    for (const char* k : input_keys) {
        if (std::string t = text_of(low, k, "\"ranges\" \"low\""); !t.empty())
            settings.low[k] = std::move(t);
        if (std::string t = text_of(high, k, "\"ranges\" \"high\""); !t.empty())
            settings.high[k] = std::move(t);
    }
    settings.samples = text_of(r, "samples", "\"ranges\"");
    settings.seed = text_of(r, "seed", "\"ranges\"");
    c.ranges = std::move(settings);
}

} // namespace

std::optional<std::string> coordinate_problem(std::string_view text, bool latitude) {
    if (text.empty()) return std::nullopt;
    const char* what = latitude ? "Latitude" : "Longitude";
    const double limit = latitude ? 90 : 180;
    const std::optional<double> deg = text::parse_number(text);
    if (!deg || !std::isfinite(*deg))
        return std::string(what) + " (decimal degrees) is not a number: " + echoed(text);
    if (*deg < -limit || *deg > limit)
        return std::string(what) + " (decimal degrees) must lie between " + text::shortest(-limit) +
               " and " + text::shortest(limit) + ": " + echoed(text);
    return std::nullopt;
}

std::string write_case(const Case& c) {
    json doc = json::object();
    doc["format"] = format_name;
    doc["version"] = format_version;
    doc["program"] = c.program;
    json inputs = json::object();
    inputs["shape"] = c.shape;
    inputs["product"] = c.product;
    for (const char* k : input_keys) {
        const auto it = c.inputs.find(k);
        inputs[k] = it == c.inputs.end() ? std::string() : it->second;
    }
    doc["inputs"] = std::move(inputs);
    const Incident& i = c.incident;
    doc["incident"] = {{"name", i.name},           {"datetime", i.datetime},
                       {"stream", i.stream},       {"latitude", i.latitude},
                       {"longitude", i.longitude}, {"reporter", i.reporter},
                       {"notes", i.notes}};
    json results = json::object();
    for (const char* k : result_keys) {
        if (const auto it = c.results.find(k); it != c.results.end()) results[k] = it->second;
    }
    doc["results"] = std::move(results);
    put_point_and_ranges(doc, c);
    // Texts are kept byte for byte; invalid UTF-8 typed into a field is
    // replaced rather than making the whole case unwritable.
    return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

Case read_case(std::string_view bytes) {
    if (bytes.size() > max_bytes)
        throw CaseFileError("The file is " + std::to_string(bytes.size() / 1024) +
                            " KiB: far larger than a case file (at most 1024 KiB).");
    const json doc = parse_strictly(bytes);
    if (!doc.is_object() || !member(doc, "format") || !(*member(doc, "format")).is_string() ||
        doc["format"].get<std::string>() != format_name)
        throw CaseFileError("The file is not a SOLMET case file (it has no \"format\": \"" +
                            std::string(format_name) + "\").");
    const json* version = member(doc, "version");
    if (!version || !version->is_number_integer())
        throw CaseFileError("The case file has no whole-number \"version\".");
    if (version->get<long long>() > format_version)
        throw CaseFileError("The case file was written by a newer SOLMET (format version " +
                            std::to_string(version->get<long long>()) + "; this one reads " +
                            std::to_string(format_version) + "). Open it with a newer SOLMET.");
    if (version->get<long long>() < 1)
        throw CaseFileError("The case file's \"version\" must be 1 or more.");

    Case c;
    c.program = text_of(doc, "program", "the case");
    const json empty = json::object();
    const json& inputs = object_of(doc, "inputs", empty);
    c.shape = text_of(inputs, "shape", "\"inputs\"");
    c.product = text_of(inputs, "product", "\"inputs\"");
    for (const char* k : input_keys) {
        std::string t = text_of(inputs, k, "\"inputs\"");
        if (!t.empty()) c.inputs[k] = std::move(t);
    }
    const json& incident = object_of(doc, "incident", empty);
    const std::string where = "\"incident\"";
    c.incident = {text_of(incident, "name", where),      text_of(incident, "datetime", where),
                  text_of(incident, "stream", where),    text_of(incident, "latitude", where),
                  text_of(incident, "longitude", where), text_of(incident, "reporter", where),
                  text_of(incident, "notes", where)};
    for (const bool latitude : {true, false}) {
        const std::string& t = latitude ? c.incident.latitude : c.incident.longitude;
        if (const auto problem = coordinate_problem(t, latitude))
            throw CaseFileError("The case file's incident details: " + *problem + ".");
    }
    const json& results = object_of(doc, "results", empty);
    for (const char* k : result_keys) {
        std::string t = text_of(results, k, "\"results\"");
        if (!t.empty()) c.results[k] = std::move(t);
    }
    get_point_and_ranges(doc, c);
    return c;
}

} // namespace solmet::casefile
