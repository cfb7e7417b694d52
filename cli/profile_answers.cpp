#include "profile_answers.hpp"

#include "json_text.hpp"

#include "csv.hpp"
#include "echo.hpp"
#include "field_text.hpp"

#include <cmath>
#include <cstdio>

namespace solmet::cli {

namespace {

double feet(double metres) {
    return metres / ft2m;
}

double mg_per_l(double mg_per_m3) {
    return mg_per_m3 * l2m3;
}

// A CSV cell: the shortest text that reads back to the same double; empty for
// NaN.
std::string cell(double v) {
    return std::isnan(v) ? std::string() : text::shortest(v);
}

// For a person: six significant digits, "-" for a value the model has not got.
std::string readable(double v) {
    if (std::isnan(v)) return "-";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

const char* const point_keys[] = {"distance_ft", "order",   "arrival_s", "peak_s",
                                  "peak_mg_l",   "clear_s", "duration_s"};

} // namespace

Json profile_json(const SpillTrace& trace, const SpillProfile& profile) {
    Json points = Json::array();
    for (const ProfilePoint& p : profile.points) {
        Json q = Json::object();
        q["distance_ft"] = feet(p.x);
        q["order"] = p.order;
        q["peak_mg_l"] = mg_per_l(p.peak);
        q["exposure_s"] = number_or_null(p.exposure);
        points.push_back(std::move(q));
    }
    Json confluences = Json::array();
    for (const Confluence& c : profile.confluences)
        confluences.push_back(feet(c.x));
    Json j = Json::object();
    j["points"] = std::move(points);
    j["confluences_ft"] = std::move(confluences);
    j[key::reach] = trace.L3;
    j[key::exposure] = trace.temax;
    return j;
}

std::string profile_csv(const SpillProfile& profile, CsvLineEnd end) {
    std::string s = csv_row({"distance_ft", "order", "peak_mg_l", "exposure_s"}, end);
    for (const ProfilePoint& p : profile.points)
        s += csv_row(
            {cell(feet(p.x)), std::to_string(p.order), cell(mg_per_l(p.peak)), cell(p.exposure)},
            end);
    return s;
}

std::string describe_profile(const SpillTrace& trace, const SpillProfile& profile) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%14s  %5s  %14s  %12s\n", "distance (ft)", "order",
                  "peak (mg/L)", "exposure (s)");
    std::string s = buf;
    for (const ProfilePoint& p : profile.points) {
        std::snprintf(buf, sizeof buf, "%14s  %5d  %14s  %12s\n", readable(feet(p.x)).c_str(),
                      p.order, readable(mg_per_l(p.peak)).c_str(), readable(p.exposure).c_str());
        s += buf;
    }
    s += "toxicity value: " + text::shortest(mg_per_l(profile.Ct)) + " mg/L\n";
    for (const Confluence& c : profile.confluences)
        s += "confluence at " + readable(feet(c.x)) + " ft: stream order " +
             std::to_string(c.order) + " begins\n";
    s += "affected reach length: " + text::whole(trace.L3) + " ft\n";
    s += "maximum exposure time: " + text::scaled2(trace.temax * sec_to_hour) + " hours\n";
    return s;
}

Json point_json(double distance_ft, const PointHistory& h, bool with_series) {
    Json j = Json::object();
    j["distance_ft"] = distance_ft;
    j["order"] = h.order;
    j["arrival_s"] = number_or_null(h.arrival);
    j["peak_s"] = h.t_peak;
    j["peak_mg_l"] = mg_per_l(h.C_peak);
    j["clear_s"] = number_or_null(h.clear);
    j["duration_s"] = number_or_null(h.duration);
    if (with_series) {
        Json t = Json::array(), c = Json::array();
        for (std::size_t k = 0; k < h.t.size(); ++k) {
            t.push_back(h.t[k]);
            c.push_back(mg_per_l(h.C[k]));
        }
        j["t_s"] = std::move(t);
        j["c_mg_l"] = std::move(c);
    }
    return j;
}

std::string point_csv(double distance_ft, const PointHistory& h, bool with_series, CsvLineEnd end) {
    if (with_series) {
        std::string s = csv_row({"t_s", "c_mg_l"}, end);
        for (std::size_t k = 0; k < h.t.size(); ++k)
            s += csv_row({cell(h.t[k]), cell(mg_per_l(h.C[k]))}, end);
        return s;
    }
    const std::vector<std::string> header(std::begin(point_keys), std::end(point_keys));
    return csv_row(header, end) +
           csv_row({cell(distance_ft), std::to_string(h.order), cell(h.arrival), cell(h.t_peak),
                    cell(mg_per_l(h.C_peak)), cell(h.clear), cell(h.duration)},
                   end);
}

std::string describe_point(double distance_ft, const PointHistory& h, bool with_series) {
    std::string s = "distance: " + text::shortest(distance_ft) + " ft (stream order " +
                    std::to_string(h.order) + ")\n";
    s += "peak: " + readable(mg_per_l(h.C_peak)) + " mg/L at " + readable(h.t_peak) + " s\n";
    if (h.reaches) {
        s += "arrival: " + readable(h.arrival) + " s\n";
        s += "clear: " + readable(h.clear) + " s\n";
        s += "duration: " + readable(h.duration) + " s\n";
    } else {
        s += "never reaches the toxicity value\n";
    }
    if (with_series) {
        s += "t (s)  C (mg/L)\n";
        for (std::size_t k = 0; k < h.t.size(); ++k)
            s += readable(h.t[k]) + "  " + readable(mg_per_l(h.C[k])) + "\n";
    }
    return s;
}

Json points_json(const std::vector<PointOption>& points, const std::vector<PointHistory>& histories,
                 bool with_series) {
    Json list = Json::array();
    for (std::size_t i = 0; i < points.size(); ++i) {
        Json item = Json::object();
        item["schema"] = output_schema_version;
        item["name"] = points[i].name ? Json(*points[i].name) : Json(nullptr);
        Json one = point_json(points[i].feet, histories[i], with_series);
        for (auto& [k, v] : one.items())
            item[k] = std::move(v);
        list.push_back(std::move(item));
    }
    return list;
}

std::string points_csv(const std::vector<PointOption>& points,
                       const std::vector<PointHistory>& histories, CsvLineEnd end) {
    std::vector<std::string> header{"name"};
    header.insert(header.end(), std::begin(point_keys), std::end(point_keys));
    std::string s = csv_row(header, end);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const PointHistory& h = histories[i];
        s += csv_row({points[i].name ? csv_text(*points[i].name) : std::string(),
                      cell(points[i].feet), std::to_string(h.order), cell(h.arrival),
                      cell(h.t_peak), cell(mg_per_l(h.C_peak)), cell(h.clear), cell(h.duration)},
                     end);
    }
    return s;
}

std::string describe_points(const std::vector<PointOption>& points,
                            const std::vector<PointHistory>& histories, bool with_series) {
    std::string s;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i > 0) s += "\n";
        s += "point " + std::to_string(i + 1) +
             (points[i].name ? ": " + echo(*points[i].name) : std::string()) + "\n";
        s += describe_point(points[i].feet, histories[i], with_series);
    }
    return s;
}

} // namespace solmet::cli
