#include "profile.hpp"

#include "affected_length.hpp"
#include "point_history.hpp"
#include "slug_passage.hpp"
#include "stream_order.hpp"
#include "toolkit.hpp"

#include <algorithm>
#include <cmath>

namespace solmet {

namespace {

// Distances of the starting reach: from Ls to its end, even in log distance.
Vector starting_distances(const SpillTrace& tr) {
    const double Ls = tr.si.Ls;
    const double end = tr.orders.empty() ? 1.5 * std::max(tr.Ld, Ls) : order_end(tr.SO1);
    const double start = end > Ls ? Ls : end / 2;
    Vector x = log_grid(std::log10(start), std::log10(end), profile_starting_points);
    x.front() = start; // exactly, not 10^log10(start)
    x.back() = end;
    return x;
}

Slug slug_of(const SpillTrace& tr) {
    return {tr.C0, tr.si.U, tr.K, tr.si.Ls};
}

} // namespace

double extended_reach_crossing(const SpillTrace& tr) {
    if (tr.orders.empty() || !(tr.Ld == tr.orders.front().x0)) return NAN;
    const Slug slug = slug_of(tr);
    const double Ct = tr.si.Ct;
    const auto above = [&](double x) { return slug_passage(slug, x, Ct).C_peak > Ct; };
    double lo = tr.si.Ls, hi = tr.orders.front().x0;
    if (above(hi) || !above(lo)) return NAN;
    // The slug's peak falls with distance: halve the bracket around Ct.
    while (hi - lo > 1e-12 * hi) {
        const double mid = 0.5 * (lo + hi);
        (above(mid) ? lo : hi) = mid;
    }
    return hi;
}

SpillProfile spill_profile(const SpillTrace& tr) {
    SpillProfile p;
    p.Ct = tr.si.Ct;
    p.Ld = tr.Ld;
    p.temax = tr.temax;

    const Slug slug = slug_of(tr);
    const Vector xs = starting_distances(tr);
    p.points.resize(xs.size());
    for (std::size_t k = 0; k < xs.size(); ++k) {
        const Passage s = slug_passage(slug, xs[k], tr.si.Ct);
        p.points[k] = {xs[k], tr.SO1, s.C_peak, s.reaches ? s.clear - s.arrival : 0.0};
    }
    // Without a march the reach is the first estimate, interpolated between
    // two of the distances it examined on their sampled peaks; the closed-form
    // peaks drawn between them differ from those samples in the sixth figure,
    // enough to put the curve's fall through Ct a fraction of a foot away from
    // the reach shown beside it. Those two distances, with the peaks the
    // estimate read there, take the place of the profile's points between
    // them, so that the curve falls through Ct exactly where the reach ends.
    if (tr.orders.empty()) {
        if (const auto br =
                first_estimate_bracket(tr.Ld, tr.Lp, tr.si.Ls, tr.C0, tr.si.U, tr.K, tr.si.Ct)) {
            std::erase_if(p.points, [&](const ProfilePoint& q) {
                return q.x >= br->x_near && q.x <= br->x_far;
            });
            const auto at =
                std::lower_bound(p.points.begin(), p.points.end(), br->x_near,
                                 [](const ProfilePoint& q, double x) { return q.x < x; });
            const auto exposure = [&](double x) {
                const Passage s = slug_passage(slug, x, tr.si.Ct);
                return s.reaches ? s.clear - s.arrival : 0.0;
            };
            p.points.insert(at, {{br->x_near, tr.SO1, br->Cr_near * tr.si.Ct, exposure(br->x_near)},
                                 {br->x_far, tr.SO1, br->Cr_far * tr.si.Ct, exposure(br->x_far)}});
        }
    }
    p.x_Ct = extended_reach_crossing(tr);
    if (!std::isnan(p.x_Ct)) {
        const auto at = std::lower_bound(p.points.begin(), p.points.end(), p.x_Ct,
                                         [](const ProfilePoint& q, double x) { return q.x < x; });
        p.points.insert(at, {p.x_Ct, tr.SO1, tr.si.Ct, 0.0});
    }
    p.n_starting = p.points.size();

    for (const MarchedOrder& mo : tr.orders) {
        p.confluences.push_back({mo.x0, mo.order});
        // A march that ends at the head of an order, none of whose routed
        // peaks exceeds Ct, ends the reach at that confluence: the profile
        // steps down there from the peak that arrives to the diluted one.
        // Where halving by Qr alone leaves it above Ct, the routing down to
        // the order's first point took it below: the step goes to that
        // point's peak, the one the march judged the order by, so that the
        // curve falls through Ct at the confluence, where the reach ends.
        if (tr.Ld == mo.x0 && !mo.Cp.empty() && !p.points.empty() && p.points.back().x == mo.x0 &&
            p.points.back().peak > tr.si.Ct) {
            const double diluted = p.points.back().peak / Qr;
            // At or below Ct, the diluted peak leaves no time above it.
            p.points.push_back(
                {mo.x0, mo.order, diluted <= tr.si.Ct ? diluted : mo.Cp.front(), 0.0});
        }
        for (std::size_t i = 0; i < mo.xd.size(); ++i)
            p.points.push_back(
                {mo.xd[i], mo.order, mo.Cp[i], mo.exposure_measured ? mo.Tes[i] : NAN});
    }
    // A march that stops with the last peak still above Ct ends the reach at
    // the order's foot, where the next confluence divides that peak by Qr to
    // Ct or below: the profile steps down there, so that it falls through Ct
    // where the reach ends.
    if (!tr.orders.empty()) {
        const MarchedOrder& last = tr.orders.back();
        if (!last.xd.empty() && last.Cp.back() > tr.si.Ct && last.order < n_orders) {
            p.confluences.push_back({last.xd.back(), last.order + 1});
            // At or below Ct, the halved peak leaves no time above it.
            p.points.push_back({last.xd.back(), last.order + 1, last.Cp.back() / Qr, 0.0});
        }
    }
    return p;
}

ProfiledSpill SOLMET_spillprofile(double M, double B, double H, double U, double Ls, double S0,
                                  double Ct, double n, double f) {
    ProfiledSpill out;
    out.trace = SOLMET_spilltrace(M, B, H, U, Ls, S0, Ct, n, f);
    out.profile = spill_profile(out.trace);
    return out;
}

} // namespace solmet
