// The model's answer in the panel's units: feet, mg/L (the model's mg/m^3
// times l2m3), seconds.

#include "from_model.hpp"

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

RunFigures runFigures(const solmet::SpillTrace& t) {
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
    return f;
}

PointHistory historyAt(const solmet::SpillTrace& trace, double x_ft) {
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
