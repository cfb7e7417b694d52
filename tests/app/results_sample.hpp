#pragma once
// A made-up but hydraulically shaped calculation for the results panel tests
// and its screenshot: a slug spreading by dispersion in a third-order stream,
// diluted at each confluence, peak falling as 1/sqrt(x). Not the model: only
// data of the right shape, so that the panel can be tested without it.

#include "plot_data.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sample {

using solmet::app::Confluence;
using solmet::app::HistoryData;
using solmet::app::ProfileData;
using solmet::app::RunFigures;

struct Stream {
    double U = 1.2;     // ft/s
    double K = 40.0;    // ft²/s
    double Ls = 30.0;   // ft
    double C0 = 1068.0; // mg/L
    double Ct = 3.0;    // mg/L
    double Qr = 1.5;    // discharge ratio at every confluence
    std::vector<Confluence> confluences{{4000, 4}, {23000, 5}, {90000, 6}};
};

// Dilution from the confluences above x.
inline double dilution(const Stream& s, double x) {
    double d = 1;
    for (const Confluence& c : s.confluences)
        if (x >= c.distance_ft) d *= s.Qr;
    return d;
}

inline double peak(const Stream& s, double x) {
    const double spread = std::sqrt(4 * std::numbers::pi * s.K * x / s.U);
    return s.C0 * std::min(1.0, s.Ls / spread) / dilution(s, x);
}

inline double concentration(const Stream& s, double x, double t) {
    if (t <= 0) return 0;
    const double spread = std::sqrt(4 * std::numbers::pi * s.K * t);
    const double d = x - s.U * t;
    return s.C0 * std::min(1.0, s.Ls / spread) * std::exp(-d * d / (4 * s.K * t)) / dilution(s, x);
}

// Where the peak first falls below Ct.
inline double reach(const Stream& s) {
    double x = s.Ls;
    while (x < 1e7 && peak(s, x) >= s.Ct)
        x *= 1.001;
    return x;
}

inline ProfileData profile(const Stream& s) {
    ProfileData p;
    const double end = 2 * reach(s);
    for (int i = 0; i <= 240; ++i) {
        const double x = s.Ls * std::pow(end / s.Ls, i / 240.0);
        p.distances_ft.push_back(x);
        p.peaks_mg_l.push_back(peak(s, x));
        int order = 3;
        for (const Confluence& c : s.confluences)
            if (x >= c.distance_ft) order = c.order;
        p.orders.push_back(order);
    }
    p.confluences = s.confluences;
    p.Ct_mg_l = s.Ct;
    p.reach_ft = reach(s);
    return p;
}

inline HistoryData history(const Stream& s, double x) {
    HistoryData h;
    h.distance_ft = x;
    h.Ct_mg_l = s.Ct;
    const double t_mid = x / s.U, width = 5 * std::sqrt(2 * s.K * t_mid) / s.U + 60;
    const double t0 = std::max(1.0, t_mid - width), t1 = t_mid + width;
    for (int i = 0; i <= 400; ++i) {
        const double t = t0 + (t1 - t0) * i / 400.0;
        const double c = concentration(s, x, t);
        h.times_s.push_back(t);
        h.conc_mg_l.push_back(c);
        if (c > h.peak_mg_l) h.peak_mg_l = c, h.peak_s = t;
        if (c >= s.Ct) {
            if (!h.arrival_s) h.arrival_s = t;
            h.clear_s = t;
        }
    }
    for (const Confluence& c : s.confluences)
        if (x >= c.distance_ft) h.order = c.order;
    return h;
}

inline RunFigures figures(const Stream& s) {
    RunFigures f;
    f.reach_ft = reach(s);
    for (double share = 0.05; share < 1; share += 0.05) {
        const HistoryData h = history(s, f.reach_ft * share);
        if (h.clear_s && h.arrival_s)
            f.exposure_s = std::max(f.exposure_s, *h.clear_s - *h.arrival_s);
    }
    f.starting_order = 3;
    for (const Confluence& c : s.confluences)
        if (c.distance_ft <= f.reach_ft) f.orders_crossed.push_back(c.order);
    f.K_m2_s = s.K * 0.3048 * 0.3048;
    f.C0_mg_l = s.C0;
    f.Ls_ft = s.Ls;
    f.Ct_mg_l = s.Ct;
    return f;
}

} // namespace sample
