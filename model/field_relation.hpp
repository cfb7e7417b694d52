#pragma once
// A second opinion from field data: the unit-peak relation that Jobson fitted
// to the U.S. Geological Survey's dye-tracer clouds in rivers of every size
// (Jobson, H.E., 1996, Prediction of traveltime and longitudinal dispersion in
// rivers and streams, USGS Water-Resources Investigations Report 96-4013;
// Jobson, 1997, J. Hydraulic Eng. 123(11), 971-979). It says how high a
// well-mixed cloud peaks after Tp hours of travel whatever the stream's
// dispersion coefficient, so it checks the model's choice of K from outside.
// The relation is stated in SI (Cp in ug/L, Q in m^3/s, M in kg, Tp in h);
// the model's units are converted at these functions' edges.

#include <cmath>

namespace solmet {

// The constants of the relation, each with the unit it carries.
// Cup is in (ug/L)(m^3/s)/kg, the unit of Eq. 4 with Cp in ug/L, Q in m^3/s, M in kg.
inline constexpr double jobson_Cup_a = 857;        // Eq. 7 coefficient, Cup unit (Tp in h)
inline constexpr double jobson_Cup_b = 0.760;      // Eq. 7 exponent of Tp (h)
inline constexpr double jobson_Cup_c = 0.079;      // Eq. 7 exponent of Q/Qa
inline constexpr double jobson_Cup_a_noQa = 1025;  // fit without Q/Qa, coefficient, Cup unit
inline constexpr double jobson_Cup_b_noQa = 0.887; // fit without Q/Qa, exponent of Tp (h)
inline constexpr double jobson_Tl_ratio = 0.890;   // Eq. 18: leading edge over peak time
inline constexpr double jobson_Td10_Cup = 2.0e6;   // Eq. 19: Td10 Cup, s times the Cup unit
inline constexpr double jobson_ugL_per_mgm3 = 1.0; // 1 mg/m^3 is 1 ug/L
inline constexpr double kg_per_mg = 1e-6;          // kg per mg
inline constexpr double s_per_h = 3600;            // s per hour

// The range of peak travel times the relation is taken to hold in, h. NOT
// CONFIRMED from WRI 96-4013's data summary: the excerpts of the report and of
// the 1997 paper reachable here say that the clouds were measured in more than
// 60 rivers of every size, but not the shortest and longest peak travel time
// behind Eq. 7. This is a labelled conservative choice, narrower than any
// plausible data range: an hour (a cloud younger than that is rarely mixed
// across a river, which the relation presumes) to 300 hours (about
// twelve days, the longest clouds followed in the large rivers). A Tp outside
// it is computed all the same and marked extrapolated.
inline constexpr double jobson_Tp_min_h = 1;
inline constexpr double jobson_Tp_max_h = 300;

// Most probable unit-peak concentration Cup ((ug/L)(m^3/s)/kg: Cup = Cp Q / M
// with Cp in ug/L, Q in m^3/s, M in kg) after a peak travel time Tp (h, > 0, finite).
// q_ratio is Q/Qa, the discharge over the mean annual discharge (> 0,
// finite), or NaN when it is not known: Eq. 7,
//   Cup = 857 Tp^(-0.760 (Q/Qa)^(-0.079)),
// with Q/Qa; the fit without it otherwise,
//   Cup = 1025 Tp^(-0.887).
// Returns NaN for a Tp that is not positive and finite. Does not throw.
double jobson_unit_peak(double Tp_h, double q_ratio);

// One field estimate at a point.
struct FieldPeak {
    double Cp = NAN;           // peak concentration, mg/m^3 (= ug/L), at most C0
    double Cup = NAN;          // unit-peak concentration, (ug/L)(m^3/s)/kg
    double Tl = NAN;           // time of the leading edge, s from the drop
    double Td10 = NAN;         // passage from the leading edge to 10 % of the peak, s
    bool capped = false;       // the relation gave more than C0 and Cp is C0
    bool extrapolated = false; // Tp outside [jobson_Tp_min_h, jobson_Tp_max_h]
};

// The field estimate where the model's peak arrives Tp (s, > 0) after the
// drop, with discharge Q (m^3/s, > 0) there, load M (mg, > 0), the model's
// initial concentration C0 (mg/m^3, > 0; the cap) and q_ratio as in
// jobson_unit_peak. Cp = Cup M / Q (M in kg, Cp in ug/L), capped at C0, since
// near the drop, before the cloud is mixed across the stream, the relation
// would put more in the water than the drop did; Tl = 0.890 Tp (Eq. 18);
// Td10 = 2 10^6 / Cup s (Eq. 19, from the uncapped Cup). Every figure NaN
// for an argument out of range. Does not throw.
FieldPeak field_peak(double Tp_s, double Q, double M, double C0, double q_ratio);

} // namespace solmet
