#pragma once
// The points of interest downstream of a drop (a town's intake, a hatchery, a
// diversion): the history at each from one run, and over the samples of an
// uncertainty range the plausible extremes at each.

#include "point_history.hpp"

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace solmet {

// The histories at several points of one run, in the order given; each equal,
// bit for bit, to point_history(trace, x). Distances in m from the upstream
// end of the drop. Throws as point_history does for the first point it
// refuses.
std::vector<PointHistory> point_histories(const SpillTrace& trace, const std::vector<double>& x_m);

// The same without the curves: each equal, bit for bit, to
// point_landmarks(trace, x).
std::vector<PointHistory> point_landmarks(const SpillTrace& trace, const std::vector<double>& x_m);

// One point over the samples of a range that ran. A sample in which the
// model refuses the point (beyond stream order 10, an order the record must
// cross without a dispersion coefficient) keeps its reach and exposure but is
// left out of this point's figures: it is counted in `refused`, not in
// `samples`, since it says nothing about whether the point is reached.
struct PointSpread {
    double x = 0;               // the point, m
    std::size_t samples = 0;    // samples that ran and answered at x
    std::size_t reached = 0;    // of them, those whose peak at x is >= Ct
    double reached_share = NAN; // reached / samples
    double arrival_p5 = NAN,
           arrival_p50 = NAN; // s, type-7 percentiles over the samples that reached x
    double clear_p50 = NAN, clear_p95 = NAN;   // s, the same samples
    double C_peak_p50 = NAN, C_peak_p95 = NAN; // mg/m^3, over every sample that answered
    std::size_t refused = 0; // samples that ran but in which the model refused the point
    std::string refusal;     // the refusal of the lowest such sample, as point_history gives it
};

// One point in one sample of a range.
struct PointOutcome {
    bool answered = false; // false: the model refused the point (refusal says why)
    bool reaches = false;  // C_peak >= Ct
    double t_peak = NAN;   // s
    double C_peak = NAN;   // mg/m^3
    double arrival = NAN;  // s; NaN unless reaches
    double clear = NAN;    // s; NaN unless reaches
    std::string refusal;
};

// The outcome at each of x_m (m) in the run whose trace is `trace`: a point
// the model refuses is an outcome with answered false, never an exception.
std::vector<PointOutcome> point_outcomes(const SpillTrace& trace, const std::vector<double>& x_m);

// The spread at x (m) of the outcomes of one point over the samples that ran,
// in sample order (refusal taken from the first refused).
PointSpread point_spread(double x, const std::vector<const PointOutcome*>& outcomes);

// point_spread gathered one sample at a time, in sample order, keeping only
// what the percentiles need: at most three doubles a sample (arrival and
// clear when reached, the peak when answered) and the first refusal.
class PointSpreadBuilder {
  public:
    void add(const PointOutcome& o);
    PointSpread spread(double x); // leaves the builder empty

  private:
    std::vector<double> arrival_, clear_, peak_;
    std::size_t samples_ = 0, reached_ = 0, refused_ = 0;
    std::string refusal_;
};

} // namespace solmet
