#include "panel_words.hpp"

#include "field_text.hpp"
#include "form_keys.hpp"
#include "readable.hpp"
#include "spill_driver.hpp"

#include <array>
#include <cmath>

namespace solmet::app {

namespace {

std::array<double, 5> spread_values(const RangeSpread& s) {
    return {s.p5, s.p50, s.p95, s.min, s.max};
}

std::string joined(const std::vector<std::string>& parts, const std::string& between) {
    std::string text;
    for (const std::string& part : parts) {
        if (!text.empty()) text += between;
        text += part;
    }
    return text;
}

// The orders the plume entered above the toxicity value and, when a confluence
// ended the reach, where its dilution took the peak to the toxicity value or
// below.
std::string orders_words(const RunFigures& f) {
    std::vector<std::string> crossed;
    for (int order : f.orders_crossed)
        crossed.push_back(std::to_string(order));
    std::string text = crossed.empty() ? "none" : joined(crossed, ", ");
    if (f.fell_below && f.crossing_ft) {
        text += "; the reach is extended to the confluence with order " +
                std::to_string(f.fell_below->order) + ", " +
                text::whole(f.fell_below->distance_ft) + " ft";
    } else if (f.fell_below) {
        text += "; the peak falls below the toxicity value at the confluence with order " +
                std::to_string(f.fell_below->order) + ", " +
                text::whole(f.fell_below->distance_ft) + " ft";
    } else if (crossed.empty()) {
        text += " (the reach ends in the starting order)";
    }
    return text;
}

// The affected reach; when it was extended to the end of the starting order
// past the point where the peak fell below the toxicity value, both.
std::string reach_words(const RunFigures& f) {
    if (!f.crossing_ft) return length_words(f.reach_ft);
    return length_words(f.reach_ft) +
           ", extended to the end of the starting stream order; the peak falls below the "
           "toxicity value at " +
           text::whole(*f.crossing_ft) + " ft";
}

// A length in miles to three significant figures, as the command line's
// field-data line writes it.
std::string miles_words(double L_ft) {
    return text::significant(L_ft / 5280, 3) + " mi";
}

} // namespace

std::string field_relation_words(const FieldFigures& e) {
    return e.with_q_ratio ? "with Q/Qa " + text::significant(e.q_ratio, 3) : "fitted without Q/Qa";
}

std::string field_words(const RunFigures& f) {
    if (!f.field) return {};
    const FieldFigures& e = *f.field;
    if (!e.available) return "none: " + e.reason;
    std::string s = miles_words(e.reach_ft) + "; the model's reach is " + miles_words(f.reach_ft);
    if (e.reach_ft > 0 && f.reach_ft > 0) {
        const bool field_longer = e.reach_ft >= f.reach_ft;
        const double factor = field_longer ? e.reach_ft / f.reach_ft : f.reach_ft / e.reach_ft;
        s += field_longer ? "; the field-data reach is " : "; the model's reach is ";
        s += text::significant(factor, 2) + " times as long";
    }
    std::vector<std::string> limits;
    limits.push_back(field_relation_words(e));
    if (e.extrapolated) limits.push_back("extrapolated beyond the tracer data");
    if (e.capped) limits.push_back("capped at the initial concentration");
    if (e.beyond_network) limits.push_back("still above the toxicity value at the end of order 10");
    return s + " (" + joined(limits, "; ") + ")";
}

std::string extension_words(const RunFigures& f) {
    if (!f.crossing_ft) return {};
    return "Carried on to the first confluence, " + text::whole(f.reach_ft) +
           " ft: the peak falls below the toxicity value at " + text::whole(*f.crossing_ft) +
           " ft, but the first estimate of the affected length ran past the starting stream "
           "order's typical length, so the stream-order rule counts the starting order to its "
           "end as affected.";
}

std::string time_words(double t_s) {
    return text::duration(t_s);
}

std::string length_words(double L_ft) {
    return text::whole(L_ft) + " ft, " + text::miles_km(L_ft);
}

std::vector<WordLine> figure_words(const RunFigures& f) {
    return {
        {"label_reachMilesKm", "Affected reach", reach_words(f)},
        {"label_fieldEstimate", "Field-data estimate (Jobson 1996)", field_words(f)},
        {"label_exposureHoursMinutes", "Longest exposure", time_words(f.exposure_s)},
        {"label_startingOrder", "Starting stream order", std::to_string(f.starting_order)},
        {"label_ordersCrossed", "Orders entered above the toxicity value", orders_words(f)},
        {"label_dispersion", "Dispersion coefficient",
         text::significant(f.K_m2_s, 3) + " m\u00b2/s"},
        {"label_initialConcentration", "Initial concentration", text::concentration(f.C0_mg_l)},
        {"label_misapplicationLength", "Misapplication length",
         text::significant(f.Ls_ft, 3) +
             " ft, the drop's longest dimension, assumed to lie along the stream"},
    };
}

std::vector<WordLine> point_words(const HistoryData& h, double Ct_mg_l) {
    const bool reached = h.arrival_s && h.clear_s;
    const double Ct = h.Ct_mg_l > 0 ? h.Ct_mg_l : Ct_mg_l;
    return {
        {"label_pointWhere", "Point of interest",
         text::whole(h.distance_ft) + " ft downstream of the drop, stream order " +
             std::to_string(h.order)},
        {"label_arrival", "Arrival above the toxicity value",
         reached ? time_words(*h.arrival_s) : "-"},
        {"label_peakTime", "Peak", time_words(h.peak_s)},
        {"label_clearTime", "Clear again", reached ? time_words(*h.clear_s) : "-"},
        {"label_peakConcentration", "Peak concentration",
         text::concentration(h.peak_mg_l) + ", " + text::multiple_of_toxicity(h.peak_mg_l, Ct)},
        {"label_pointNote", "",
         reached ? "Above the toxicity value for " + time_words(*h.clear_s - *h.arrival_s) + "."
                 : "never reaches the toxicity value"},
    };
}

std::string varied_words(const RangeData& r) {
    if (r.varied.empty()) return "none: every input as on the form";
    std::vector<std::string> parts;
    for (const VariedInput& v : r.varied)
        parts.push_back(v.label + " " + text::shortest(v.low) + " to " + text::shortest(v.high) +
                        (v.log_uniform ? " (even in log)" : ""));
    return joined(parts, "; ") + "; every other input as on the form";
}

std::string samples_words(const RangeData& r) {
    return std::to_string(r.samples) + " samples, seed " + std::to_string(r.seed) + ": " +
           std::to_string(r.ran) + " ran, " + std::to_string(r.failed) + " failed";
}

std::string failure_words(const RangeFailure& f) {
    return std::to_string(f.count) + " \u00d7 " + f.kind + ": " + f.message;
}

std::vector<WordLine> range_words(const RangeData& r) {
    std::vector<WordLine> lines{
        {"varied", "Inputs varied", varied_words(r)},
        {"samples", "Samples",
         std::to_string(r.samples) + ", seed " + std::to_string(r.seed) + " (Latin hypercube)"}};
    const char* const names[5] = {"5th percentile", "median", "95th percentile", "minimum",
                                  "maximum"};
    const auto reach = spread_values(r.reach_ft);
    const auto exposure = spread_values(r.exposure_s);
    for (int c = 0; c < 5; ++c)
        lines.push_back({"reach", std::string("Affected reach, ") + names[c],
                         std::isfinite(reach[c]) ? length_words(reach[c]) : "-"});
    for (int c = 0; c < 5; ++c)
        lines.push_back({"exposure", std::string("Longest exposure, ") + names[c],
                         std::isfinite(exposure[c]) ? time_words(exposure[c]) : "-"});
    std::string failed = std::to_string(r.failed);
    for (const RangeFailure& f : r.failures)
        failed += "; " + failure_words(f);
    lines.push_back({"field", "Field-data estimate (Jobson 1996)", range_field_words(r.field)});
    lines.push_back({"failed", "Failed samples", failed});
    return lines;
}

std::string range_field_words(const RangeField& f) {
    const std::string relation = f.with_q_ratio ? "with Q/Qa" : "fitted without Q/Qa";
    if (f.counted == 0) return "none" + (f.refusal.empty() ? std::string() : ": " + f.refusal);
    std::string s = "5th\u201395th percentile " + text::significant(f.reach_ft.p5 / 5280, 3) +
                    "\u2013" + miles_words(f.reach_ft.p95) + ", median " +
                    miles_words(f.reach_ft.p50);
    std::vector<std::string> limits{relation};
    const auto of = [&](std::size_t n, const char* what) {
        return std::to_string(n) + " of " + std::to_string(f.counted) + " samples " + what;
    };
    if (f.extrapolated > 0)
        limits.push_back(of(f.extrapolated, "extrapolated beyond the tracer data"));
    if (f.capped > 0) limits.push_back(of(f.capped, "capped at the initial concentration"));
    if (f.unavailable > 0)
        limits.push_back("none in " + std::to_string(f.unavailable) + " sample" +
                         (f.unavailable == 1 ? "" : "s") + ": " + f.refusal);
    return s + " (" + joined(limits, "; ") + ")";
}

std::optional<StoredWords> stored_results_words(const casefile::Case& stored,
                                                const std::map<std::string, std::string>& now) {
    if (stored.results.empty()) return std::nullopt;
    const auto kept = [](const std::map<std::string, std::string>& texts, const char* key) {
        const auto it = texts.find(key);
        return it == texts.end() ? std::string() : it->second;
    };
    StoredWords out;
    out.program = stored.program.empty() ? "an unknown program" : stored.program;
    for (const char* key : casefile::result_keys) {
        const std::string before = kept(stored.results, key), after = kept(now, key);
        if (before == after) continue;
        const auto shown = [](const std::string& t) { return t.empty() ? "none" : t; };
        out.differences.push_back(
            {"", form::label(key), "stored " + shown(before) + ", now " + shown(after)});
    }
    if (out.differences.empty()) return std::nullopt;
    return out;
}

std::string stored_note_words(const StoredWords& stored, const std::string& program) {
    std::vector<std::string> which;
    for (const WordLine& d : stored.differences)
        which.push_back(d.label + " " + d.value);
    return "The results stored in this case (computed by " + stored.program +
           ") differed: " + joined(which, "; ") + ". Recomputed with " + program + ".";
}

RangeData range_data(const RangeResult& result, const RangeInputs& in, std::uint64_t seed) {
    RangeData d;
    for (const NamedRange& n : ranged_inputs(in)) {
        if (!n.range.spans()) continue;
        d.varied.push_back(
            {n.name, form::label(n.name), n.range.low, n.range.high, samples_log_uniform(n.range)});
    }
    d.seed = seed;
    d.samples = result.samples;
    d.ran = result.ran;
    d.failed = result.failed;
    const auto spread = [](const Spread& s) {
        return RangeSpread{s.p5, s.p50, s.p95, s.min, s.max};
    };
    d.reach_ft = spread(result.reach_ft);
    d.exposure_s = spread(result.exposure_s);
    d.field.reach_ft = spread(result.field_reach_ft);
    d.field.counted = result.field_counted;
    d.field.extrapolated = result.field_extrapolated;
    d.field.capped = result.field_capped;
    d.field.unavailable = result.ran - result.field_counted;
    d.field.refusal = result.field_refusal;
    d.field.with_q_ratio = result.field_with_q_ratio;
    for (const FailureGroup& f : result.failures)
        d.failures.push_back({f.kind, f.message, f.count});
    for (const SampleOutcome& o : result.outcomes) {
        if (!o.ran) continue;
        d.reach_samples_ft.push_back(o.reach_ft);
        d.exposure_samples_s.push_back(o.exposure_s);
    }
    // The model's metres and mg/m^3 in the panel's feet and mg/L.
    for (const PointSpread& p : result.points)
        d.points.push_back({p.x / ft2m, p.arrival_p5, p.arrival_p50, p.clear_p95,
                            p.C_peak_p95 * l2m3, p.reached_share});
    return d;
}

} // namespace solmet::app
