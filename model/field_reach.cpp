#include "field_reach.hpp"

#include "model_error.hpp"
#include "point_history.hpp"

#include <algorithm>

namespace solmet {

double model_discharge(const SpillTrace& trace, int order) {
    const SpillInputsSI& si = trace.si;
    return si.B * si.H * si.U * std::pow(Qr, order - trace.SO1);
}

FieldPeak field_peak_at(const SpillTrace& trace, double x, double q_ratio) {
    CarriedRecords carried;
    return field_peak_at(trace, x, q_ratio, carried);
}

FieldPeak field_peak_at(const SpillTrace& trace, double x, double q_ratio,
                        CarriedRecords& carried) {
    const PointHistory p = point_peak(trace, x, carried);
    return field_peak(p.t_peak, model_discharge(trace, p.order), trace.si.M, trace.C0, q_ratio);
}

double q_ratio_from_mean_annual(const SpillTrace& trace, double Qa) {
    if (!std::isfinite(Qa) || Qa <= 0) return NAN;
    return model_discharge(trace, trace.SO1) / Qa;
}

double run_q_ratio(std::optional<double> q_ratio, std::optional<double> Qa_cfs,
                   const SpillTrace& trace) {
    if (q_ratio) return *q_ratio;
    if (Qa_cfs) return q_ratio_from_mean_annual(trace, *Qa_cfs * (ft2m * ft2m * ft2m));
    return NAN;
}

namespace {

// The first distance of an order at which the model's history is its own:
// just past the confluence at its head.
double just_below(double x0) {
    return x0 * (1 + 1e-9);
}

} // namespace

FieldEstimate field_estimate(const SpillTrace& trace, double q_ratio) {
    FieldEstimate e;
    e.with_q_ratio = !std::isnan(q_ratio);
    e.q_ratio = q_ratio;
    const double Ct = trace.si.Ct;
    const double Ls = trace.si.Ls;
    // The records carried past the march, routed once for every point of
    // the search rather than again for each.
    CarriedRecords carried;
    const auto peak = [&](double x) { return field_peak_at(trace, x, q_ratio, carried); };
    try {
        const FieldPeak at_drop = peak(Ls);
        if (!(at_drop.Cp > Ct)) {
            e.available = true;
            e.below_at_drop = true;
            e.reach = 0;
            e.order = trace.SO1;
            e.at_end = at_drop;
            return e;
        }
        // Without a march every point lies in the starting order, however far.
        const bool marches = !trace.orders.empty();
        for (int k = trace.SO1; k <= 10; ++k) {
            const double head = k == trace.SO1 ? Ls : just_below(order_end(k - 1));
            double lo = head;
            if (k != trace.SO1) {
                const FieldPeak h = peak(head);
                if (!(h.Cp > Ct)) {
                    e.available = true;
                    e.at_confluence = true;
                    e.reach = order_end(k - 1);
                    e.order = k - 1;
                    e.at_end = h;
                    return e;
                }
            }
            double hi = std::max(order_end(k), Ls);
            if (!marches && k == trace.SO1) {
                // Order k's end only bounds the march's orders; a run that
                // did not march is the starting reach all the way down, so
                // the bracket is doubled until the field peak is below Ct,
                // at most to the end of order 10.
                while (peak(hi).Cp > Ct && hi < order_end(10)) {
                    lo = hi;
                    hi = std::min(2 * hi, order_end(10));
                }
            }
            const FieldPeak end = peak(hi);
            if (end.Cp > Ct) {
                if (k == 10 || (!marches && hi >= order_end(10))) {
                    e.available = true;
                    e.beyond_network = true;
                    e.reach = hi;
                    e.order = k;
                    e.at_end = end;
                    return e;
                }
                continue; // on to the next order's confluence
            }
            // Halving on the comparison alone, never on the peak's value:
            // the answer then depends only on which side of Ct each point
            // lies, which the page's engine (another libm) sees alike, so
            // that it gives the command line's reach to the last bit. An
            // interpolating search (TOMS 748 on log(Cp/Ct)) needs fewer
            // points, but its steps move with the last bits of pow and log.
            while (hi - lo > field_reach_rtol * hi) {
                const double mid = 0.5 * (lo + hi);
                (peak(mid).Cp > Ct ? lo : hi) = mid;
            }
            e.available = true;
            e.reach = 0.5 * (lo + hi);
            e.order = marches ? k : trace.SO1;
            e.at_end = peak(e.reach);
            return e;
        }
    } catch (const ModelError& err) {
        e.available = false;
        e.reason = err.what();
    }
    return e;
}

} // namespace solmet
