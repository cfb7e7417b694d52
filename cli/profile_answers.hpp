#pragma once
// The profile along the stream and the history at a point, written out: JSON,
// CSV and text for a terminal. Distances in feet from the upstream end of the
// drop, concentrations in mg/L, times in seconds from the drop; numbers at
// full precision.

#include "answers.hpp"
#include "csv.hpp"
#include "option_rules.hpp"

#include <string>
#include <vector>

namespace solmet::cli {

// {"points": [{distance_ft, order, peak_mg_l, exposure_s}, ...],
//  "confluences_ft": [...], "reach_ft": L3, "exposure_s": temax}; an exposure
// the march did not measure is null.
Json profile_json(const SpillTrace& trace, const SpillProfile& profile);

// A header row distance_ft,order,peak_mg_l,exposure_s, then one row per
// point (an unmeasured exposure is an empty cell); every row ended by `end`.
std::string profile_csv(const SpillProfile& profile, CsvLineEnd end);

// The points as aligned columns, then the confluences, the affected reach and
// the longest exposure.
std::string describe_profile(const SpillTrace& trace, const SpillProfile& profile);

// {distance_ft, order, arrival_s, peak_s, peak_mg_l, clear_s, duration_s},
// arrival, clear and duration null when the toxicity value is never reached;
// with the series also "t_s" and "c_mg_l" arrays. distance_ft is the point as
// given.
Json point_json(double distance_ft, const PointHistory& h, bool with_series);

// The keys of point_json as a header row and one row of values; with the
// series instead the two columns t_s,c_mg_l; every row ended by `end`.
std::string point_csv(double distance_ft, const PointHistory& h, bool with_series, CsvLineEnd end);

// One landmark a line; with the series then two columns of time and
// concentration.
std::string describe_point(double distance_ft, const PointHistory& h, bool with_series);

// Several points of one run, each with its name, in the order given (as
// `point` writes them when --at is given more than once, or with a name).
// `histories` holds one history per point.

// A list: each item {schema, name (null when none), ...point_json}, so that
// every item reads as a one-point answer.
Json points_json(const std::vector<PointOption>& points, const std::vector<PointHistory>& histories,
                 bool with_series);

// A header row name,distance_ft,order,... (the keys of point_json) and one row
// a point; a name that starts like a spreadsheet formula is written as text.
// Every row ended by `end`.
std::string points_csv(const std::vector<PointOption>& points,
                       const std::vector<PointHistory>& histories, CsvLineEnd end);

// describe_point for each point, under a line naming it, a blank line between.
std::string describe_points(const std::vector<PointOption>& points,
                            const std::vector<PointHistory>& histories, bool with_series);

} // namespace solmet::cli
