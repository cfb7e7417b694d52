#pragma once
// What the results panel draws, as plain values: the window fills these from
// the model's answer and hands them over; the plots never call the model.
// Distances are measured downstream from the upstream end of the drop (the
// affected reach length has the same origin), concentrations are in mg/L and
// times in seconds since the drop.

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace solmet::app {

// A confluence: where the stream joins one of the next order.
struct Confluence {
    double distance_ft = 0; // distance downstream of the drop (ft, > 0)
    int order = 0;          // stream order entered below the confluence
};

// The field relation's peak along the stream (Jobson 1996): one entry per
// distance, ascending, over the profile's distances and on to past the
// field-data reach where that lies beyond them.
struct FieldCurve {
    std::vector<double> distances_ft; // ft, > 0
    std::vector<double> peaks_mg_l;   // the relation's peak there (mg/L, > 0, at most C0)
    // The peak time there lies outside the tracer data behind the relation.
    std::vector<bool> extrapolated;
    // The relation gave more than the initial concentration: the peak is C0.
    std::vector<bool> capped;
};

// Peak concentration along the stream for one calculation. The three point
// vectors have one entry per point, in increasing distance but for the step
// down at a confluence, whose two points share its distance.
struct ProfileData {
    std::vector<double> distances_ft; // ft, > 0
    std::vector<double> peaks_mg_l;   // peak concentration there (mg/L, >= 0)
    std::vector<int> orders;          // stream order of the point
    std::vector<Confluence> confluences;
    double Ct_mg_l = 0;  // toxicity value (mg/L, > 0)
    double reach_ft = 0; // affected reach length (ft, >= 0): shaded from the drop to here
    // Where the peak fell below Ct (ft, < reach_ft) when the reach was
    // extended past it to the end of the starting order: the extension is
    // shaded apart. Absent otherwise.
    std::optional<double> crossing_ft;
    // The field relation's peak beside the model's; absent when not computed.
    std::optional<FieldCurve> field;
};

// The field relation at one point (Jobson 1996): its peak where the model's
// peak arrives, the leading edge and the passage of the cloud.
struct FieldPoint {
    double peak_mg_l = 0;      // the relation's peak (mg/L), at most C0
    double leading_edge_s = 0; // s since the drop (Eq. 18, 0.890 Tp)
    double passage_s = 0;      // s from the leading edge to 10 % of the peak (Eq. 19)
    bool extrapolated = false; // the peak time lies outside the tracer data
    bool capped = false;       // the relation gave more than C0
};

// Concentration over time at one point of the stream. When the point never
// reaches the toxicity value, arrival_s and clear_s are empty.
struct HistoryData {
    double distance_ft = 0;          // the point (ft downstream of the drop)
    int order = 0;                   // stream order at the point
    std::vector<double> times_s;     // s since the drop, increasing
    std::vector<double> conc_mg_l;   // concentration at each time (mg/L)
    std::optional<double> arrival_s; // first time at or above Ct (s)
    double peak_s = 0;               // time of the peak (s)
    double peak_mg_l = 0;            // peak concentration (mg/L)
    std::optional<double> clear_s;   // last time at or above Ct (s)
    double Ct_mg_l = 0;              // toxicity value (mg/L, > 0)
    std::optional<FieldPoint> field; // absent when not computed
    // The point lies past where the peak falls below Ct but within the
    // reach, which the stream-order rule carried on to the first confluence
    // (RunFigures::crossing_ft): inside the reach without reaching Ct.
    bool in_extension = false;
};

// What the model answers for a point: its history, or the message of the
// typed error that refused the point (beyond the last stream order, ...).
using PointHistory = std::variant<HistoryData, std::string>;

// The field relation's second opinion on a calculation (Jobson 1996, the
// peak of a dye-tracer cloud after its travel time), beside the model's reach.
struct FieldFigures {
    bool available = false;      // false: the model refused a point the search needed
    std::string reason;          // the model's refusal, when not available
    bool with_q_ratio = false;   // Eq. 7 with Q/Qa; false: the fit without Q/Qa
    double q_ratio = 0;          // Q/Qa when with_q_ratio
    double reach_ft = 0;         // the field-data reach (ft downstream of the drop)
    bool extrapolated = false;   // its end lies where the peak time is outside the tracer data
    bool capped = false;         // its end lies where the relation is capped at C0
    bool beyond_network = false; // still above Ct at the end of order 10
};

// The figures of a calculation shown beside the form's, in the model's units.
struct RunFigures {
    double reach_ft = 0;    // affected reach length (ft)
    double exposure_s = 0;  // longest exposure above Ct (s)
    int starting_order = 0; // stream order of the stream that takes the drop
    // Orders below the starting one that the plume entered with a peak above
    // Ct, downstream.
    std::vector<int> orders_crossed;
    // The confluence where the peak fell to Ct or below and the reach ended,
    // when a confluence ended it; absent when the reach ends inside an order.
    std::optional<Confluence> fell_below;
    // Where the peak fell below Ct (ft) when the reach was extended past it
    // to the end of the starting order; absent otherwise.
    std::optional<double> crossing_ft;
    double K_m2_s = 0;  // longitudinal dispersion coefficient (m²/s)
    double C0_mg_l = 0; // initial concentration (mg/L)
    double Ls_ft = 0;   // misapplication length (ft)
    double Ct_mg_l = 0; // toxicity value (mg/L)
    // The field relation's reach for the same drop; absent where no
    // calculation was made.
    std::optional<FieldFigures> field;
};

} // namespace solmet::app
