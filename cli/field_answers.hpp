#pragma once
// The field-data estimate (Jobson 1996) beside the model's answer, as the
// command line writes it: the JSON object `field_estimate`, the per-point
// fields, and the one line of the text answer.

#include "answers.hpp"
#include "field_reach.hpp"
#include "point_history.hpp"
#include "scenario.hpp"

#include <nlohmann/json.hpp>

#include <string>

namespace solmet::cli {

// Q/Qa of the stream's inputs: as given, or the model's discharge at the drop
// over the mean annual discharge given (cfs); NaN when neither is given.
double stream_q_ratio(const Stream& stream, const SpillTrace& trace);

// The field estimate of one run for the stream's inputs.
FieldEstimate stream_field_estimate(const Stream& stream, const SpillTrace& trace);

// {relation, q_ratio, reach_ft, ...}: see the schema's field_estimate.
Json field_estimate_json(const FieldEstimate& e);

// The field figures at one point of interest: field_peak_mg_l,
// field_leading_edge_s, field_passage_s, field_extrapolated, put into `j`.
void put_point_field(Json& j, const SpillTrace& trace, const PointHistory& p, double q_ratio);

// "field-data estimate (Jobson 1996): 2.3 mi; the model's reach is 0.62 mi; the
// field-data reach is 3.7 times as long\n", or why there is none.
std::string describe_field(const FieldEstimate& e, double model_reach_ft);

} // namespace solmet::cli
