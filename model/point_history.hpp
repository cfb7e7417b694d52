#pragma once
// What one calculation says about one point of the stream: the concentration
// there over time, when it reaches the toxicity value, when and how high it
// peaks, when it is gone. Read from the driver's trace; the model is not run
// again.

#include "spill_driver.hpp"
#include "vector_ops.hpp"

#include <cmath>
#include <cstddef>
#include <vector>

namespace solmet {

// Distance from the spill to the downstream end of stream order k (1..10), m:
// the running sum of the typical reach lengths Lm. The confluence where order
// k + 1 begins is the same point. order_end(0) is 0.
double order_end(int k);

// The history at one point. Distances in m from the upstream end of the drop,
// times in s from the drop, concentrations in mg/m^3.
struct PointHistory {
    double x = 0;          // the point, m
    int order = 0;         // its stream order
    bool routed = false;   // false: the closed-form slug; true: a record routed downstream
    double t_peak = 0;     // time of the peak, s
    double C_peak = 0;     // peak concentration, mg/m^3
    bool reaches = false;  // C_peak >= Ct: arrival, clear and duration are numbers
    double arrival = NAN;  // first time C >= Ct, s; NaN when it never reaches Ct
    double clear = NAN;    // last time C >= Ct, s; NaN when it never reaches Ct
    double duration = NAN; // clear - arrival, s; NaN when it never reaches Ct
    Vector t;              // the curve for plotting: times, s, ascending
    Vector C;              // and the concentration at each, mg/m^3
};

// Number of samples of a starting-reach curve (the routed curves keep the
// routing's own 400 output times, followed by the tail routed over wider
// windows until it falls below drawn_tail_of_Ct Ct, at most 2^6 times the
// march's window).
inline constexpr std::size_t history_samples = 401;

// The history at x (m) for the calculation whose trace is `trace`.
//  - x in the starting reach (up to the first confluence, or anywhere when the
//    calculation did not march): the closed-form slug with the starting
//    reach's U and K; arrival and clear by TOMS 748 and the peak by Brent's
//    method, to 1e-9 relative or better (slug_passage); the curve sampled at
//    history_samples times across the passage.
//  - x in an order the march went through: the record at that order's
//    confluence, divided by Qr, routed to x exactly as the march routes its
//    points (route_point with the order's U and K and the march's window);
//    the peak is the record's largest sample and arrival and clear are the
//    crossings compute_exposure measures between, so that at the march's own
//    points C_peak equals its Cp and duration its Tes, bit for bit.
//  - x beyond the last order the march reached: the record of the end of
//    that order carried on through the following orders by the same rules.
//  - x between a confluence x0 and its order's first march point 1.01 x0:
//    a reach that short is below the routing's resolution, so the record
//    entering the order (divided by Qr) is carried there by advection alone,
//    delayed by (x - x0)/U of the order: just below a confluence the peak is
//    the peak just above divided by Qr.
// The order of x is the k with order_end(k - 1) < x <= order_end(k); without
// a march it is the starting order SO1. A routed curve whose peak stays below
// Ct "never reaches the toxicity value" (reaches false), even where
// compute_exposure would give it one routing step.
// Throws InputError for x not finite or not positive; NetworkRangeError for x
// beyond the end of order 10; DispersionError when no dispersion formula
// applies to an order the record must cross.
PointHistory point_history(const SpillTrace& trace, double x);

// The landmarks of point_history(trace, x) without its curve: every field but
// t and C (left empty) bit for bit as point_history gives it, at a fraction of
// the cost (no sampled slug curve, no tail routed over wider windows). For
// the many runs of an uncertainty range. Throws as point_history does.
PointHistory point_landmarks(const SpillTrace& trace, double x);

// The records entering the orders beyond the march, each the record of the
// end of the order above routed on: for several points of ONE trace, each
// routed once and kept for the next point rather than routed again for every
// point beyond the march. Start empty; never share between traces.
struct CarriedRecord {
    Vector t; // s
    Vector C; // mg/m^3, before the division by Qr
};
using CarriedRecords = std::vector<CarriedRecord>;

// point_history and point_landmarks keeping the carried records in
// `carried`: the same answer, bit for bit.
PointHistory point_history(const SpillTrace& trace, double x, CarriedRecords& carried);
PointHistory point_landmarks(const SpillTrace& trace, double x, CarriedRecords& carried);

// The order, peak time and peak of point_landmarks, bit for bit, without the
// search for arrival and clear (reaches false, arrival, clear and duration
// NaN): all the field relation needs of a point, at a part of the cost.
// Throws as point_history does.
PointHistory point_peak(const SpillTrace& trace, double x, CarriedRecords& carried);

} // namespace solmet
