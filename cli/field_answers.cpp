#include "field_answers.hpp"

#include "json_text.hpp"

#include "readable.hpp"

#include <cmath>

namespace solmet::cli {

namespace {

const char* relation_name(const FieldEstimate& e) {
    return e.with_q_ratio ? "Jobson 1996, Eq. 7" : "Jobson 1996, fit without Q/Qa";
}

// The length in the unit the readable texts use beside the feet: miles,
// three significant figures.
std::string miles(double ft) {
    return text::significant(ft / 5280, 3) + " mi";
}

} // namespace

double stream_q_ratio(const Stream& stream, const SpillTrace& trace) {
    return run_q_ratio(stream.q_ratio, stream.mean_annual_flow_cfs, trace);
}

FieldEstimate stream_field_estimate(const Stream& stream, const SpillTrace& trace) {
    return field_estimate(trace, stream_q_ratio(stream, trace));
}

Json field_estimate_json(const FieldEstimate& e) {
    // Keys in alphabetical order, so that the object's text in a CSV cell is
    // the same whichever JSON library reads and writes it again.
    Json j = Json::object();
    if (e.available) {
        j["at_confluence"] = e.at_confluence;
        j["below_at_drop"] = e.below_at_drop;
        j["beyond_network"] = e.beyond_network;
        j["end_capped"] = e.at_end.capped;
        j["end_extrapolated"] = e.at_end.extrapolated;
        j["end_peak_mg_l"] = number_or_null(e.at_end.Cp / 1000);
        j["order"] = e.order;
    }
    j["q_ratio"] = number_or_null(e.q_ratio);
    j["reach_ft"] = e.available ? Json(e.reach / ft2m) : Json(nullptr);
    j["relation"] = relation_name(e);
    if (!e.available) j["unavailable"] = e.reason;
    return j;
}

void put_point_field(Json& j, const SpillTrace& trace, const PointHistory& p, double q_ratio) {
    const FieldPeak f =
        field_peak(p.t_peak, model_discharge(trace, p.order), trace.si.M, trace.C0, q_ratio);
    j["field_peak_mg_l"] = number_or_null(f.Cp / 1000);
    j["field_leading_edge_s"] = number_or_null(f.Tl);
    j["field_passage_s"] = number_or_null(f.Td10);
    j["field_extrapolated"] = f.extrapolated;
}

std::string describe_field(const FieldEstimate& e, double model_reach_ft) {
    std::string s = "field-data estimate (" + std::string(relation_name(e)) + "): ";
    if (!e.available) return s + "none: " + e.reason + "\n";
    const double field_ft = e.reach / ft2m;
    s += miles(field_ft) + "; the model's reach is " + miles(model_reach_ft);
    if (field_ft > 0 && model_reach_ft > 0) {
        const bool field_longer = field_ft >= model_reach_ft;
        const double factor = field_longer ? field_ft / model_reach_ft : model_reach_ft / field_ft;
        s += field_longer ? "; the field-data reach is " : "; the model's reach is ";
        s += text::significant(factor, 2) + " times as long";
    }
    if (e.at_end.extrapolated) s += " (extrapolated beyond the tracer data)";
    if (e.beyond_network) s += " (still above the toxicity value at the end of order 10)";
    return s + "\n";
}

} // namespace solmet::cli
