// The model's answer in the panel's units: feet, mg/L (the model's mg/m^3
// times l2m3), seconds.

#include "from_model.hpp"

#include "field_reach.hpp"
#include "profile.hpp"

#include <algorithm>
#include <cmath>

namespace solmet::app {

namespace {
using solmet::ft2m;
using solmet::l2m3;
} // namespace

ProfileData profileData(const solmet::SpillProfile& p) {
    ProfileData d;
    d.distances_ft.reserve(p.points.size());
    for (const solmet::ProfilePoint& pt : p.points) {
        d.distances_ft.push_back(pt.x / ft2m);
        d.peaks_mg_l.push_back(pt.peak * l2m3);
        d.orders.push_back(pt.order);
    }
    for (const solmet::Confluence& c : p.confluences)
        d.confluences.push_back({c.x / ft2m, c.order});
    d.Ct_mg_l = p.Ct * l2m3;
    d.reach_ft = p.Ld / ft2m;
    if (!std::isnan(p.x_Ct)) d.crossing_ft = p.x_Ct / ft2m;
    return d;
}

namespace {

// Distances of the field curve past the profile's last, log-spaced to 1.5
// times the field-data reach.
constexpr int field_points_beyond = 64;

} // namespace

ProfileData profileData(const solmet::SpillProfile& p, const solmet::SpillTrace& trace,
                        double q_ratio) {
    ProfileData d = profileData(p);
    std::vector<double> xs;
    for (const solmet::ProfilePoint& pt : p.points)
        if (xs.empty() || pt.x > xs.back()) xs.push_back(pt.x);
    const solmet::FieldEstimate e = solmet::field_estimate(trace, q_ratio);
    if (e.available && !xs.empty() && e.reach * 1.5 > xs.back()) {
        const double from = xs.back(), to = std::min(e.reach * 1.5, solmet::order_end(10));
        for (int i = 1; i <= field_points_beyond && to > from; ++i)
            xs.push_back(from * std::pow(to / from, double(i) / field_points_beyond));
    }
    FieldCurve c;
    solmet::CarriedRecords carried;
    for (const double x : xs) {
        try {
            const solmet::FieldPeak f = solmet::field_peak_at(trace, x, q_ratio, carried);
            if (!(std::isfinite(f.Cp) && f.Cp > 0)) continue;
            c.distances_ft.push_back(x / ft2m);
            c.peaks_mg_l.push_back(f.Cp * l2m3);
            c.extrapolated.push_back(f.extrapolated);
            c.capped.push_back(f.capped);
        } catch (const solmet::ModelError&) {
            // Beyond the network or a point the model cannot answer: no field peak there.
        }
    }
    d.field = std::move(c);
    return d;
}

namespace {

// The field relation's reach in the panel's feet.
FieldFigures fieldFigures(const solmet::SpillTrace& t, double q_ratio) {
    const solmet::FieldEstimate e = solmet::field_estimate(t, q_ratio);
    FieldFigures f;
    f.available = e.available;
    f.reason = e.reason;
    f.with_q_ratio = e.with_q_ratio;
    if (e.with_q_ratio) f.q_ratio = e.q_ratio;
    if (e.available) f.reach_ft = e.reach / ft2m;
    f.extrapolated = e.at_end.extrapolated;
    f.capped = e.at_end.capped;
    f.beyond_network = e.beyond_network;
    return f;
}

} // namespace

RunFigures runFigures(const solmet::SpillTrace& t, double q_ratio) {
    RunFigures f;
    f.reach_ft = t.L3;
    f.exposure_s = t.temax;
    f.starting_order = t.SO1;
    // An order none of whose peaks exceeds Ct was entered below it: the
    // confluence at its head ended the reach. A march that stops with its last
    // peak above Ct ends it at the next confluence, which halves that peak.
    for (const solmet::MarchedOrder& o : t.orders) {
        const bool above =
            std::any_of(o.Cp.begin(), o.Cp.end(), [&](double C) { return C > t.si.Ct; });
        if (above) {
            f.orders_crossed.push_back(o.order);
        } else if (!f.fell_below) {
            f.fell_below = Confluence{o.x0 / ft2m, o.order};
        }
    }
    if (const double x_Ct = solmet::extended_reach_crossing(t); !std::isnan(x_Ct))
        f.crossing_ft = x_Ct / ft2m;
    if (!f.fell_below && !t.orders.empty()) {
        const solmet::MarchedOrder& last = t.orders.back();
        if (!last.Cp.empty() && last.Cp.back() > t.si.Ct)
            f.fell_below = Confluence{last.xd.back() / ft2m, last.order + 1};
    }
    f.K_m2_s = t.K;
    f.C0_mg_l = t.C0 * l2m3;
    f.Ls_ft = t.si.Ls / ft2m;
    f.Ct_mg_l = t.si.Ct * l2m3;
    f.field = fieldFigures(t, q_ratio);
    return f;
}

PointHistory historyAt(const solmet::SpillTrace& trace, double x_ft, double q_ratio) {
    try {
        const solmet::PointHistory h = solmet::point_history(trace, x_ft * ft2m);
        HistoryData d;
        d.distance_ft = x_ft;
        d.order = h.order;
        d.times_s.assign(h.t.begin(), h.t.end());
        d.conc_mg_l.reserve(h.C.size());
        for (const double C : h.C)
            d.conc_mg_l.push_back(C * l2m3);
        if (h.reaches) {
            d.arrival_s = h.arrival;
            d.clear_s = h.clear;
        }
        d.peak_s = h.t_peak;
        d.peak_mg_l = h.C_peak * l2m3;
        d.Ct_mg_l = trace.si.Ct * l2m3;
        // As `solmet-cli point` computes it: at the model's peak time and
        // discharge there.
        const solmet::FieldPeak f = solmet::field_peak(
            h.t_peak, solmet::model_discharge(trace, h.order), trace.si.M, trace.C0, q_ratio);
        if (std::isfinite(f.Cp))
            d.field = FieldPoint{f.Cp * l2m3, f.Tl, f.Td10, f.extrapolated, f.capped};
        if (!h.reaches) {
            const double x_Ct = solmet::extended_reach_crossing(trace);
            d.in_extension = !std::isnan(x_Ct) && x_ft > x_Ct / ft2m && x_ft <= trace.L3;
        }
        return d;
    } catch (const solmet::ModelError& refused) {
        return std::string(refused.what());
    }
}

} // namespace solmet::app
