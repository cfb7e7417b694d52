#include "points_of_interest.hpp"

#include "uncertainty_range.hpp"

#include <algorithm>
#include <exception>

namespace solmet {

std::vector<PointHistory> point_histories(const SpillTrace& trace, const std::vector<double>& x_m) {
    std::vector<PointHistory> out;
    out.reserve(x_m.size());
    CarriedRecords carried;
    for (const double x : x_m)
        out.push_back(point_history(trace, x, carried));
    return out;
}

std::vector<PointHistory> point_landmarks(const SpillTrace& trace, const std::vector<double>& x_m) {
    std::vector<PointHistory> out;
    out.reserve(x_m.size());
    CarriedRecords carried;
    for (const double x : x_m)
        out.push_back(point_landmarks(trace, x, carried));
    return out;
}

std::vector<PointOutcome> point_outcomes(const SpillTrace& trace, const std::vector<double>& x_m) {
    std::vector<PointOutcome> out(x_m.size());
    CarriedRecords carried; // the orders beyond the march, routed once for all the points
    for (std::size_t i = 0; i < x_m.size(); ++i) {
        PointOutcome& o = out[i];
        try {
            const PointHistory h = point_landmarks(trace, x_m[i], carried);
            o.reaches = h.reaches;
            o.t_peak = h.t_peak;
            o.C_peak = h.C_peak;
            o.arrival = h.arrival;
            o.clear = h.clear;
            o.answered = true;
        } catch (const std::exception& e) {
            o.refusal = e.what();
        }
    }
    return out;
}

namespace {

double percentile(std::vector<double>& values, double p) {
    if (values.empty()) return NAN;
    std::sort(values.begin(), values.end());
    return quantile_type7(values, p);
}

} // namespace

void PointSpreadBuilder::add(const PointOutcome& o) {
    if (!o.answered) {
        if (refused_++ == 0) refusal_ = o.refusal;
        return;
    }
    ++samples_;
    peak_.push_back(o.C_peak);
    if (o.reaches) {
        ++reached_;
        arrival_.push_back(o.arrival);
        clear_.push_back(o.clear);
    }
}

PointSpread PointSpreadBuilder::spread(double x) {
    PointSpread s;
    s.x = x;
    s.samples = samples_;
    s.reached = reached_;
    s.refused = refused_;
    s.refusal = std::move(refusal_);
    if (samples_ > 0)
        s.reached_share = static_cast<double>(reached_) / static_cast<double>(samples_);
    s.arrival_p5 = percentile(arrival_, 0.05);
    s.arrival_p50 = percentile(arrival_, 0.5);
    s.clear_p50 = percentile(clear_, 0.5);
    s.clear_p95 = percentile(clear_, 0.95);
    s.C_peak_p50 = percentile(peak_, 0.5);
    s.C_peak_p95 = percentile(peak_, 0.95);
    *this = PointSpreadBuilder{};
    return s;
}

PointSpread point_spread(double x, const std::vector<const PointOutcome*>& outcomes) {
    PointSpreadBuilder b;
    for (const PointOutcome* o : outcomes)
        b.add(*o);
    return b.spread(x);
}

} // namespace solmet
