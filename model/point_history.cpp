#include "point_history.hpp"

#include "decimal_chars.hpp"

#include "model_error.hpp"
#include "routing.hpp"
#include "slug_passage.hpp"
#include "stream_order.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace solmet {

namespace {

constexpr double nsig = 6; // the march's window margin, standard deviations of travel time
constexpr double first_point = 1.01; // an order's first march point, as a multiple of x0

std::string number(double v) {
    return text::shortest_text(v);
}

std::string feet(double metres) {
    return text::fixed_text(std::round(metres / ft2m), 0);
}

// The landmarks at x (with the curve when asked for); with `crossings`
// false only the order and the peak: the peak does not depend on Ct, and an
// infinite Ct skips the search for arrival and clear.
PointHistory closed_form(const SpillTrace& tr, double x, int order, bool with_curve,
                         bool crossings) {
    const Slug s{tr.C0, tr.si.U, tr.K, tr.si.Ls};
    const Passage p = slug_passage(s, x, crossings ? tr.si.Ct : INFINITY);
    PointHistory h;
    h.x = x;
    h.order = order;
    h.t_peak = p.t_peak;
    h.C_peak = p.C_peak;
    h.reaches = p.reaches;
    if (p.reaches) {
        h.arrival = p.arrival;
        h.clear = p.clear;
        h.duration = p.clear - p.arrival;
    }
    if (with_curve) {
        SampledCurve curve = slug_curve(s, x, p, tr.si.Ct, history_samples);
        h.t = std::move(curve.t);
        h.C = std::move(curve.C);
    }
    return h;
}

// The record that enters an order at its confluence.
struct Inflow {
    Vector tu, Cu; // undivided: route() divides by Qr
};

double velocity_of(const SpillTrace& tr, int order) {
    return tr.Uds.at(static_cast<std::size_t>(order - tr.SO1 - 1));
}

double dispersion_of(const SpillTrace& tr, int order) {
    const double K = tr.Kds.at(static_cast<std::size_t>(order - tr.SO1 - 1));
    if (std::isnan(K))
        throw DispersionError("The stream is too small or too slow for the dispersion formulas: "
                              "none of them gives a dispersion coefficient of at least 0.2 m^2/s "
                              "in stream order " +
                              std::to_string(order) + ".");
    return K;
}

// The record at x in `order`, routed from the order's confluence as the march
// routes each of its points; `widen` > 1 stretches the march's window end
// (for the drawn tail only).
ConcentrationRecord route(const SpillTrace& tr, int order, const Inflow& in, double x,
                          double widen = 1) {
    const double x0 = order_end(order - 1);
    const double Ui = velocity_of(tr, order);
    const double Ki = dispersion_of(tr, order);
    Vector Cu_in(in.Cu.size());
    for (std::size_t k = 0; k < in.Cu.size(); ++k)
        Cu_in[k] = in.Cu[k] / Qr;
    const double tmax = tr.tmu + x / Ui + nsig * std::sqrt(2 * Ki * x / std::pow(Ui, 3.0));
    return route_point(x, x0, Ui, Ki, in.tu, Cu_in, widen * tmax, tr.si.Ct).rec;
}

// Widenings of the window tried for the drawn tail before it is left as it is.
constexpr int tail_widenings = 6;

// The march ends a routed record once its tail is below Ct, which is all it
// measures; a curve drawn for people goes on until the tail is negligible
// beside Ct. The samples past the record's end are taken from wider windows,
// each routed afresh by the same convolution (each output time is its own
// integral), so the record the landmarks were read from stays as it is.
void extend_tail(const SpillTrace& tr, int order, const Inflow& in, double x,
                 ConcentrationRecord& rec) {
    const double level = drawn_tail_of_Ct * tr.si.Ct;
    double widen = 1;
    for (int k = 0; k < tail_widenings && !rec.t.empty() && rec.C.back() >= level; ++k) {
        widen *= 2;
        const ConcentrationRecord wider = route(tr, order, in, x, widen);
        const double end = rec.t.back();
        for (std::size_t i = 0; i < wider.t.size(); ++i) {
            if (wider.t[i] <= end) continue;
            rec.t.push_back(wider.t[i]);
            rec.C.push_back(wider.C[i]);
            if (wider.C[i] < level) break;
        }
    }
}

// The record entering `order`, beyond the march: the record of the end of
// each order becomes the inflow of the next, as the march would have carried
// it. Each is routed once for the points of one trace when `carried` keeps
// them (carried[j] enters order last + 1 + j), by the same steps either way.
Inflow carried_inflow(const SpillTrace& tr, int order, CarriedRecords* carried) {
    const MarchedOrder& last = tr.orders.back();
    Inflow in{last.tu, last.Cu};
    int o = last.order;
    if (carried) {
        const auto known = static_cast<int>(carried->size());
        if (known > 0) {
            const int upto = std::min(order - last.order, known); // orders entered, from last + 1
            const CarriedRecord& r = (*carried)[static_cast<std::size_t>(upto - 1)];
            in = {r.t, r.C};
            o = last.order + upto;
        }
    }
    for (; o < order; ++o) {
        ConcentrationRecord end = route(tr, o, in, order_end(o));
        in = {std::move(end.t), std::move(end.C)};
        if (carried && static_cast<int>(carried->size()) == o - last.order)
            carried->push_back({in.tu, in.Cu});
    }
    return in;
}

PointHistory routed(const SpillTrace& tr, double x, int order, bool with_curve,
                    CarriedRecords* carried, bool crossings) {
    const MarchedOrder& last = tr.orders.back();
    Inflow in;
    if (order <= last.order) {
        const MarchedOrder& mo = tr.orders.at(static_cast<std::size_t>(order - tr.SO1 - 1));
        in = {mo.tu, mo.Cu};
    } else {
        in = carried_inflow(tr, order, carried);
    }
    ConcentrationRecord rec;
    const double x0 = order_end(order - 1);
    if (x < first_point * x0) {
        // Closer to the confluence than the order's first point, the reach is
        // too short for the routing's 1000 source-time nodes to resolve its
        // travel-time density, and the routed peak would fall away to nothing
        // at the confluence. Over less than 1 % of the distance from the spill
        // dispersion changes the record little: carry it by advection alone.
        const double delay = (x - x0) / velocity_of(tr, order);
        dispersion_of(tr, order); // an order without a dispersion coefficient still fails
        rec.t.resize(in.tu.size());
        rec.C.resize(in.Cu.size());
        for (std::size_t k = 0; k < in.tu.size(); ++k) {
            rec.t[k] = in.tu[k] + delay;
            rec.C[k] = in.Cu[k] / Qr;
        }
    } else {
        rec = route(tr, order, in, x);
    }

    PointHistory h;
    h.x = x;
    h.order = order;
    h.routed = true;
    h.C_peak = max_whole(rec.C);
    h.t_peak = rec.t[argmax_first_nan_wins(rec.C)];
    h.reaches = crossings && h.C_peak >= tr.si.Ct;
    if (h.reaches) {
        const ExposureCrossings c = exposure_crossings(rec.t, rec.C, tr.si.Ct);
        h.arrival = c.tr;
        h.clear = c.tf;
        h.duration = c.tf - c.tr;
    }
    if (!with_curve) return h;
    if (x >= first_point * x0) extend_tail(tr, order, in, x, rec);
    h.t = std::move(rec.t);
    h.C = std::move(rec.C);
    return h;
}

} // namespace

double order_end(int k) {
    double x = 0.0;
    for (int o = 1; o <= k; ++o)
        x += Lm[static_cast<std::size_t>(o - 1)];
    return x;
}

namespace {

// The history at x; its curve (and the routed tail drawn on past the
// record) only when asked for. The landmarks are read before the curve is
// drawn and do not depend on it.
PointHistory history_at(const SpillTrace& trace, double x, bool with_curve,
                        CarriedRecords* carried = nullptr, bool crossings = true) {
    if (!std::isfinite(x) || !(x > 0))
        throw InputError("The point of interest must be a positive distance downstream of the "
                         "drop (got " +
                         number(x / ft2m) + " ft).");
    if (x > order_end(n_orders))
        throw NetworkRangeError("The point of interest, " + feet(x) +
                                " ft downstream, lies beyond the largest river the model covers "
                                "(stream order 10, which ends " +
                                feet(order_end(n_orders)) + " ft downstream of the spill).");
    if (trace.orders.empty() || x <= order_end(trace.SO1))
        return closed_form(trace, x, trace.SO1, with_curve, crossings);
    int order = trace.SO1 + 1;
    while (x > order_end(order))
        ++order;
    return routed(trace, x, order, with_curve, carried, crossings);
}

} // namespace

PointHistory point_history(const SpillTrace& trace, double x) {
    return history_at(trace, x, true);
}

PointHistory point_landmarks(const SpillTrace& trace, double x) {
    return history_at(trace, x, false);
}

PointHistory point_landmarks(const SpillTrace& trace, double x, CarriedRecords& carried) {
    return history_at(trace, x, false, &carried);
}

PointHistory point_history(const SpillTrace& trace, double x, CarriedRecords& carried) {
    return history_at(trace, x, true, &carried);
}

PointHistory point_peak(const SpillTrace& trace, double x, CarriedRecords& carried) {
    return history_at(trace, x, false, &carried, false);
}

} // namespace solmet
