#pragma once
// The field-data reach: how far downstream the field relation's peak
// (field_relation.hpp) stays above the toxicity value, along the very stream
// orders, discharges and peak times of the model's run. The model supplies
// where and when the cloud peaks; the relation, not the model's dispersion
// coefficient, says how high.

#include "field_relation.hpp"
#include "point_history.hpp"
#include "spill_driver.hpp"

#include <cmath>
#include <optional>
#include <string>

namespace solmet {

// The field relation along one run.
struct FieldEstimate {
    bool available = false;      // false: the model refused a point the search needed (reason)
    std::string reason;          // the model's refusal, when not available
    bool with_q_ratio = false;   // Eq. 7 with Q/Qa; false: the fit without Q/Qa
    double q_ratio = NAN;        // Q/Qa, the same at every point; NaN without it
    double reach = NAN;          // the field-data reach, m from the upstream end of the drop
    int order = 0;               // stream order in which it ends
    bool at_confluence = false;  // the dilution at a confluence ended it
    bool beyond_network = false; // still above Ct at the end of order 10: reach is that end
    bool below_at_drop = false;  // below Ct already at the end of the drop: reach is 0
    FieldPeak at_end;            // the field estimate where the reach ends
};

// Discharge of the model at a point of stream order `order` (m^3/s): the
// starting reach's B H U, times Qr at each confluence crossed since SO1.
double model_discharge(const SpillTrace& trace, int order);

// The field estimate at x (m > 0): the model's peak time and order at x
// (point_peak: those of point_landmarks, as `solmet-cli point --at` computes
// them), its discharge
// there, the load and C0 of the run. Throws as point_landmarks does.
FieldPeak field_peak_at(const SpillTrace& trace, double x, double q_ratio);

// The same keeping the records carried past the march in `carried`, as
// point_landmarks does (one trace only): the same answer, bit for bit.
FieldPeak field_peak_at(const SpillTrace& trace, double x, double q_ratio, CarriedRecords& carried);

// Relative tolerance in distance of the field-data reach.
inline constexpr double field_reach_rtol = 1e-7;

// The field-data reach of the run whose trace is `trace`, q_ratio as in
// jobson_unit_peak (NaN: not known). Method: within one stream order the
// peak time grows with distance and the discharge is constant, so the field
// peak falls monotonically (or stays at C0 where capped); at each confluence
// it drops by Qr. So the orders are walked from the drop down: the first
// order whose downstream end is below Ct holds the end; if the field peak is
// below Ct already just below the confluence at the head of that order, the
// confluence ends the reach; otherwise the crossing is bisected on distance
// between the head of the order (or the end of the drop, Ls, in the starting
// order) and its end, to field_reach_rtol relative. Does not throw: a point
// the model refuses makes the estimate not available, with the reason.
FieldEstimate field_estimate(const SpillTrace& trace, double q_ratio);

// Q/Qa from the mean annual discharge Qa at the drop (m^3/s, > 0): the model's
// discharge there over Qa. Both double at each confluence, so the ratio holds
// all along the network. NaN for Qa not positive and finite.
double q_ratio_from_mean_annual(const SpillTrace& trace, double Qa);

// The Q/Qa a run's field estimate takes: q_ratio when given (> 0), else the
// one that follows from the mean annual discharge at the drop Qa_cfs (cfs,
// > 0), else NaN (the fit without Q/Qa). Does not throw.
double run_q_ratio(std::optional<double> q_ratio, std::optional<double> Qa_cfs,
                   const SpillTrace& trace);

} // namespace solmet
