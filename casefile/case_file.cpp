#include "case_file.hpp"

#include "field_text.hpp"
#include "utf8_text.hpp"
#include "visible.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <vector>

namespace solmet::casefile {

namespace {

using json = nlohmann::ordered_json;

// A case is three levels deep; a file far deeper is hostile, and its depth
// would otherwise cost stack in copying and printing.
constexpr std::size_t max_depth = 16;

// Characters as the case keeps the text: each stray byte is written as one
// U+FFFD (replaced_utf8), so it counts as one on writing as on reading.
std::size_t characters(std::string_view text) {
    return text::utf8_characters(text);
}

// Every text of `doc`, the values of its lists and objects at any depth, as
// the case keeps it (replaced_utf8): the limits counted it so.
void keep_as_utf8(json& doc) {
    if (doc.is_string()) {
        doc = text::replaced_utf8(doc.get_ref<const std::string&>());
        return;
    }
    if (doc.is_structured())
        for (json& item : doc)
            keep_as_utf8(item);
}

// The incident's texts by their keys in the file: the one table of them.
constexpr std::array<std::pair<const char*, std::string Incident::*>, 7> incident_members{{
    {"name", &Incident::name},
    {"datetime", &Incident::datetime},
    {"stream", &Incident::stream},
    {"latitude", &Incident::latitude},
    {"longitude", &Incident::longitude},
    {"reporter", &Incident::reporter},
    {"notes", &Incident::notes},
}};

// A text of the file quoted in a message: at most `longest` characters, every
// control and stray byte escaped.
std::string echoed(std::string_view text, std::size_t longest = 40) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && ++count > longest)
            return "\"" + text::visible_utf8(text.substr(0, i)) + "...\"";
    }
    return "\"" + text::visible_utf8(text) + "\"";
}

// "at line 3, column 7" of the byte at `index` (0-based; the size of the file
// for its end). Columns count bytes, as the parser does.
std::string place_of(std::string_view bytes, std::size_t index) {
    index = std::min(index, bytes.size());
    const std::string_view before = bytes.substr(0, index);
    const std::size_t line =
        1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t last_break = before.rfind('\n');
    const std::size_t column =
        last_break == std::string_view::npos ? index + 1 : index - last_break;
    return "at line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The parser's message without its "[json.exception.parse_error.101] " tag,
// the text it quotes cut short and escaped.
std::string parser_words(const json::exception& e) {
    std::string what = e.what();
    if (const std::size_t close = what.find("] "); close != std::string::npos)
        what.erase(0, close + 2);
    for (const std::string_view mark :
         {std::string_view("last read: '"), std::string_view("number overflow parsing '")}) {
        const std::size_t from = what.find(mark);
        const std::size_t to = what.rfind('\'');
        if (from == std::string::npos || to == std::string::npos || to < from + mark.size())
            continue;
        const std::size_t start = from + mark.size();
        const std::string token = what.substr(start, to - start);
        const std::string shown = echoed(token);
        what.replace(start, to - start, shown.substr(1, shown.size() - 2));
    }
    return text::visible_utf8(what);
}

[[noreturn]] void not_json(std::string_view bytes, const json::exception& e) {
    const std::string detail = parser_words(e);
    if (bytes.find_first_not_of(" \t\r\n") == std::string_view::npos)
        throw CaseFileError("The file is not valid JSON: it is empty.", {}, {}, detail);
    const std::string what = e.what();
    if (const auto* parse = dynamic_cast<const json::parse_error*>(&e)) {
        // The parser counts the byte it failed on from 1.
        const std::string place = place_of(bytes, parse->byte > 0 ? parse->byte - 1 : 0);
        std::string fault = "it holds something that is not JSON";
        if (what.find("ill-formed UTF-8") != std::string::npos) {
            fault = "it holds a byte that is not UTF-8 text";
        } else if (what.find("control character") != std::string::npos) {
            fault = "a text holds a control character";
        } else if (what.find("end of input") != std::string::npos) {
            fault = "it ends before the case is complete";
        }
        throw CaseFileError("The file is not valid JSON: " + place + " " + fault + ".", {}, {},
                            detail);
    }
    // A number beyond the doubles: the parser names it but not its place.
    constexpr std::string_view mark = "number overflow parsing '";
    if (const std::size_t from = what.find(mark); from != std::string::npos) {
        const std::size_t start = from + mark.size();
        const std::string token = what.substr(start, what.rfind('\'') - start);
        const std::size_t at = bytes.find(token);
        const std::string place = at == std::string_view::npos ? "" : place_of(bytes, at) + " ";
        throw CaseFileError("The file is not valid JSON: " + place +
                                "it holds a number too large to read.",
                            {}, {}, detail);
    }
    throw CaseFileError("The file is not valid JSON.", {}, {}, detail);
}

json parse_strictly(std::string_view bytes) {
    // JSON text never holds a NUL byte; the parser would stop reading there
    // and take what came before for the whole file.
    if (const std::size_t nul = bytes.find('\0'); nul != std::string_view::npos)
        throw CaseFileError("The file is not valid JSON: " + place_of(bytes, nul) +
                            " it holds a NUL byte.");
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
        not_json(bytes, e);
    }
    if (too_deep) throw CaseFileError("The file is nested deeper than a case file ever is.");
    if (!duplicate.empty()) throw CaseFileError("The file names " + echoed(duplicate) + " twice.");
    return doc;
}

const json* member(const json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

// `where` is the object's place in the file: "" for the top, "inputs", ...
std::string text_of(const json& object, const char* key, const std::string& where) {
    const json* v = member(object, key);
    if (!v) return {};
    if (!v->is_string()) {
        const std::string problem = "must be text, not " + std::string(v->type_name());
        throw CaseFileError("\"" + std::string(key) + "\" in " +
                                (where.empty() ? std::string("the case") : "\"" + where + "\"") +
                                " " + problem + ".",
                            where.empty() ? key : where + "." + key, problem);
    }
    return v->get<std::string>();
}

const json& object_of(const json& doc, const char* key, const json& empty) {
    const json* v = member(doc, key);
    if (!v) return empty;
    if (!v->is_object()) {
        const std::string problem =
            "must be an object of texts, not " + std::string(v->type_name());
        throw CaseFileError("\"" + std::string(key) + "\" " + problem + ".", key, problem);
    }
    return *v;
}

void check_version(const json& doc) {
    const json* version = member(doc, "version");
    // The version is the file's, not a value at fault: the messages name no
    // field.
    // A whole number beyond the unsigned 64-bit numbers the parser keeps as
    // a double (a version of 10^20): newer than any this program reads.
    if (version && version->is_number_float()) {
        const double v = version->get<double>();
        if (v >= 0x1p64 && std::isfinite(v) && v == std::floor(v)) {
            char digits[32];
            const bool short_enough = v < 1e21; // its digits, as written
            if (short_enough) std::snprintf(digits, sizeof digits, "%.0f", v);
            throw CaseFileError("The case file was written by a newer SOLMET (format version " +
                                (short_enough ? std::string(digits) : version->dump()) +
                                "; this one reads " + std::to_string(format_version) +
                                "). Open it with a newer SOLMET.");
        }
    }
    if (!version || !version->is_number_integer())
        throw CaseFileError("The case file has no whole-number \"version\".");
    // A version beyond the signed 64-bit numbers is read as unsigned; it is
    // newer than any this program reads, never "below 1".
    // The parser keeps a number from 0 up unsigned, a negative one signed.
    const bool below_one = version->is_number_unsigned() ? version->get<std::uint64_t>() < 1
                                                         : version->get<std::int64_t>() < 1;
    const bool newer = !below_one && version->get<std::uint64_t>() > std::uint64_t{format_version};
    if (newer)
        throw CaseFileError("The case file was written by a newer SOLMET (format version " +
                            version->dump() + "; this one reads " + std::to_string(format_version) +
                            "). Open it with a newer SOLMET.");
    if (below_one) throw CaseFileError("The case file's \"version\" must be 1 or more.");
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
    c.point_ft = text_of(doc, "point_of_interest_ft", "");
    const json* ranges = member(doc, "ranges");
    if (!ranges) return;
    const json empty = json::object();
    const json& r = object_of(doc, "ranges", empty);
    RangeSettings settings;
    const json& low = object_of(r, "low", empty);
    const json& high = object_of(r, "high", empty);
    for (const char* k : input_keys) {
        if (std::string t = text_of(low, k, "ranges.low"); !t.empty())
            settings.low[k] = std::move(t);
        if (std::string t = text_of(high, k, "ranges.high"); !t.empty())
            settings.high[k] = std::move(t);
    }
    settings.samples = text_of(r, "samples", "ranges");
    settings.seed = text_of(r, "seed", "ranges");
    c.ranges = std::move(settings);
}

std::string point_place(std::size_t i) {
    return "points_of_interest[" + std::to_string(i) + "]";
}

// Why the text of one point's `key` is too long, or nullopt.
std::optional<CaseFileError> point_text_problem(std::size_t i, const char* key,
                                                const std::string& text) {
    const std::size_t limit =
        std::string_view(key) == "name" ? max_point_name_chars : max_point_at_chars;
    const std::size_t count = characters(text);
    if (count <= limit) return std::nullopt;
    const std::string problem = std::to_string(count) + " characters, more than the " +
                                std::to_string(limit) + " a case keeps";
    return CaseFileError("\"" + std::string(key) + "\" in \"" + point_place(i) + "\" is " +
                             problem + ".",
                         point_place(i) + "." + key, problem);
}

CaseFileError too_many_points(std::size_t n) {
    const std::string problem = std::to_string(n) + " points, more than the " +
                                std::to_string(max_points) + " a case keeps";
    return CaseFileError("\"points_of_interest\" holds " + problem + ".", "points_of_interest",
                         problem);
}

void put_points(json& doc, const Case& c) {
    if (c.points.empty()) return;
    json list = json::array();
    for (const PointOfInterest& p : c.points)
        list.push_back({{"name", p.name}, {"at", p.at}});
    doc["points_of_interest"] = std::move(list);
}

void get_points(const json& doc, Case& c) {
    const json* list = member(doc, "points_of_interest");
    if (!list) return;
    if (!list->is_array()) {
        const std::string problem =
            "must be a list of points, not " + std::string(list->type_name());
        throw CaseFileError("\"points_of_interest\" " + problem + ".", "points_of_interest",
                            problem);
    }
    if (list->size() > max_points) throw too_many_points(list->size());
    c.points.reserve(list->size());
    for (std::size_t i = 0; i < list->size(); ++i) {
        const json& item = (*list)[i];
        const std::string where = point_place(i);
        if (!item.is_object()) {
            const std::string problem = "must be an object with a name and a distance, not " +
                                        std::string(item.type_name());
            throw CaseFileError("\"" + where + "\" " + problem + ".", where, problem);
        }
        PointOfInterest p{text_of(item, "name", where), text_of(item, "at", where)};
        if (auto e = point_text_problem(i, "name", p.name)) throw *e;
        if (auto e = point_text_problem(i, "at", p.at)) throw *e;
        c.points.push_back(std::move(p));
    }
}

} // namespace

std::optional<CaseFileError> points_problem(const std::vector<PointOfInterest>& points) {
    if (points.size() > max_points) return too_many_points(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (auto e = point_text_problem(i, "name", points[i].name)) return e;
        if (auto e = point_text_problem(i, "at", points[i].at)) return e;
    }
    return std::nullopt;
}

CaseFileError::CaseFileError(const std::string& message, std::string field, std::string problem,
                             std::string detail)
    : std::runtime_error(message), field_(std::move(field)), problem_(std::move(problem)),
      detail_(std::move(detail)) {}

std::string CaseFileError::located(std::string_view file) const {
    const std::string name = text::visible(file);
    if (!field_.empty()) return name + ": " + field_ + ": " + problem_;
    return name + ": " + what();
}

std::string byte_count(std::uintmax_t bytes) {
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

const std::string* incident_text(const Incident& incident, std::string_view key) {
    for (const auto& [k, member] : incident_members)
        if (key == k) return &(incident.*member);
    return nullptr;
}

std::string* incident_text(Incident& incident, std::string_view key) {
    for (const auto& [k, member] : incident_members)
        if (key == k) return &(incident.*member);
    return nullptr;
}

std::optional<std::string> incident_text_problem(std::string_view key, std::string_view text) {
    const std::size_t limit = key == "notes" ? max_notes_chars : max_incident_chars;
    const std::size_t count = characters(text);
    if (count <= limit) return std::nullopt;
    return std::to_string(count) + " characters, more than the " + std::to_string(limit) +
           " a case keeps";
}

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
    if (auto e = points_problem(c.points)) throw *e;
    json doc = json::object();
    doc["format"] = format_name;
    doc["version"] = format_version;
    doc["program"] = c.program;
    json inputs = json::object();
    inputs["shape"] = c.shape;
    inputs["product"] = c.product;
    for (const char* k : input_keys) {
        const auto it = c.inputs.find(k);
        const bool given = it != c.inputs.end() && !it->second.empty();
        if (!given && std::string_view(k) == mean_annual_flow_key) continue; // optional key
        inputs[k] = given ? it->second : std::string();
    }
    doc["inputs"] = std::move(inputs);
    json incident = json::object();
    for (const auto& [k, member] : incident_members) {
        // Never written past its limit: the reader would refuse it.
        if (const auto problem = incident_text_problem(k, c.incident.*member))
            throw CaseFileError("The incident's \"" + std::string(k) + "\" is " + *problem + ".",
                                std::string("incident.") + k, *problem);
        incident[k] = c.incident.*member;
    }
    doc["incident"] = std::move(incident);
    json results = json::object();
    for (const char* k : result_keys) {
        if (const auto it = c.results.find(k); it != c.results.end()) results[k] = it->second;
    }
    doc["results"] = std::move(results);
    put_point_and_ranges(doc, c);
    put_points(doc, c);
    // Texts are kept byte for byte; invalid UTF-8 typed into a field is
    // replaced rather than making the whole case unwritable, each stray byte
    // by one U+FFFD, as the limits counted it.
    keep_as_utf8(doc);
    std::string text = doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
    if (text.size() <= max_bytes) return text;

    // Never written: the reader would refuse it. Name the longest text.
    std::string longest_field = "program";
    std::size_t longest = characters(c.program);
    const auto consider = [&](const std::string& field, const std::string& t) {
        if (characters(t) > longest) {
            longest = characters(t);
            longest_field = field;
        }
    };
    for (const auto& section : doc.items()) {
        if (!section.value().is_object()) continue;
        for (const auto& item : section.value().items())
            if (item.value().is_string())
                consider(section.key() + "." + item.key(), item.value().get<std::string>());
    }
    const std::string problem =
        std::to_string(longest) + " characters: the case would be " + byte_count(text.size()) +
        ", larger than a case file can be (at most " + byte_count(max_bytes) + ")";
    throw CaseFileError("The case would be " + byte_count(text.size()) +
                            ", larger than a case file can be (at most " + byte_count(max_bytes) +
                            "). Its longest text, " + longest_field + ", is " +
                            std::to_string(longest) + " characters long.",
                        longest_field, problem);
}

Case read_case(std::string_view bytes) {
    if (bytes.size() > max_bytes)
        throw CaseFileError("The file is " + byte_count(bytes.size()) +
                            ": larger than a case file can be (at most " + byte_count(max_bytes) +
                            ").");
    const json doc = parse_strictly(bytes);
    if (!doc.is_object() || !member(doc, "format") || !(*member(doc, "format")).is_string() ||
        doc["format"].get<std::string>() != format_name)
        throw CaseFileError("The file is not a SOLMET case file (it has no \"format\": \"" +
                            std::string(format_name) + "\").");
    check_version(doc);

    Case c;
    c.program = text_of(doc, "program", "");
    const json empty = json::object();
    const json& inputs = object_of(doc, "inputs", empty);
    c.shape = text_of(inputs, "shape", "inputs");
    c.product = text_of(inputs, "product", "inputs");
    for (const char* k : input_keys) {
        std::string t = text_of(inputs, k, "inputs");
        if (!t.empty()) c.inputs[k] = std::move(t);
    }
    const json& incident = object_of(doc, "incident", empty);
    const std::string where = "incident";
    for (const auto& [k, member] : incident_members) {
        c.incident.*member = text_of(incident, k, where);
        // Refused as on writing: a case keeps no longer text.
        if (const auto problem = incident_text_problem(k, c.incident.*member))
            throw CaseFileError("The case file's \"incident." + std::string(k) + "\" is " +
                                    *problem + ".",
                                std::string("incident.") + k, *problem);
    }
    for (const bool latitude : {true, false}) {
        const std::string& t = latitude ? c.incident.latitude : c.incident.longitude;
        if (const auto problem = coordinate_problem(t, latitude))
            throw CaseFileError("The case file's incident details: " + *problem + ".",
                                latitude ? "incident.latitude" : "incident.longitude", *problem);
    }
    const json& results = object_of(doc, "results", empty);
    for (const char* k : result_keys) {
        std::string t = text_of(results, k, "results");
        if (!t.empty()) c.results[k] = std::move(t);
    }
    get_point_and_ranges(doc, c);
    get_points(doc, c);
    return c;
}

} // namespace solmet::casefile
