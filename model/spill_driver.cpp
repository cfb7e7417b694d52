#include "spill_driver.hpp"

#include "decimal_chars.hpp"

#include "affected_length.hpp"
#include "exposure_time.hpp"
#include "model_error.hpp"
#include "point_summary.hpp"
#include "reach_end.hpp"
#include "resolved_depth.hpp"
#include "routing.hpp"
#include "shear_velocity.hpp"
#include "stream_order.hpp"
#include "toolkit.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace solmet {

namespace {

constexpr double nsig = 6;      // window margin, standard deviations of travel time
constexpr std::size_t nt = 100; // times in the record at the first confluence
constexpr std::size_t nx = 200; // distances evaluated in the starting reach
constexpr std::size_t nxi = 15; // points evaluated in each downstream order
constexpr double fracx = 0.95;  // starting-reach distances end at this fraction of Ld0

// Distance from the spill to the downstream end of order k (1..10), m: the
// running sum of the typical reach lengths.
double xso(int k) {
    double x = 0.0;
    for (int o = 1; o <= k; ++o)
        x += Lm[o - 1];
    return x;
}

std::string number(double v);

// A distance in feet, to a tenth of a foot; shortest form, so that no value
// is too long to write.
std::string feet(double metres) {
    return number(std::round(metres / ft2m * 10) / 10);
}

std::string number(double v) {
    return text::shortest_text(v);
}

void require_positive(double v, const char* what) {
    if (!(std::isfinite(v) && v > 0))
        throw InputError(std::string("The ") + what + " must be a positive number (got " +
                         number(v) + ").");
}

void require_non_negative(double v, const char* what) {
    if (!(std::isfinite(v) && v >= 0))
        throw InputError(std::string("The ") + what + " must be zero or a positive number (got " +
                         number(v) + ").");
}

[[noreturn]] void beyond_network(const std::string& where) {
    throw NetworkRangeError("The affected reach extends beyond the largest river the model covers "
                            "(stream order 10, which ends " +
                            feet(xso(n_orders)) + " ft downstream of the spill): " + where + ".");
}

// A limit to three figures rounded down, as a refusal names it: a value at
// the limit so written is still taken.
std::string rounded_down(double most) {
    const int exponent = static_cast<int>(std::floor(std::log10(most))) - 2;
    const double figures = std::floor(most / std::pow(10.0, exponent));
    // Read from its decimal text: the nearest double, not a product of two
    // rounded ones (3.9600000000000005e+302).
    return number(std::stod(std::to_string(static_cast<int>(figures)) + "e" +
                            std::to_string(exponent)));
}

constexpr double largest = std::numeric_limits<double>::max();

// A stream so deep that the dispersion of its starting reach swamps the flow
// over the drop's length (K above U Ls 2^26.5): the peak time of the slug at
// the drop's foot, (sqrt(K^2 + (U Ls)^2) - K)/U^2, rounds to 0, where the slug
// solution has no value, and the reach would read 0 ft. The limit is this
// stream's own, the deepest it is resolved at, in feet to three figures
// rounded down; without one, no depth would do and the message says so.
[[noreturn]] void unresolved_depth(const SpillInputsSI& si, const SpillInputsSI& form) {
    const auto& [M, B, H, U, Ls, S0, Ct, n, f] = si;
    const std::optional<double> deepest = deepest_resolved(B, H, U, Ls, S0, n, f);
    if (!deepest) {
        // No shallower stream is resolved: the depth alone is not to blame.
        throw InputError("The model cannot compute with this stream and drop: over the drop's " +
                         number(form.Ls) +
                         " ft the stream's dispersion outruns its flow by more than the model's "
                         "arithmetic resolves, and the slug's peak is lost in rounding.");
    }
    throw InputError("The stream depth of " + number(form.H) +
                     " ft is too large to compute with: this stream can be at most " +
                     rounded_down(*deepest / ft2m) +
                     " ft deep (deeper, its dispersion swamps the flow over the drop's length "
                     "and the slug's peak is lost in rounding).");
}

// The inputs whose values in SI, or the initial concentration they make,
// overflow: the model would give no finite result, and the message can name
// them. `form` holds the inputs in form units, `si` converted.
void require_convertible(const SpillInputsSI& form, const SpillInputsSI& si) {
    if (!std::isfinite(si.M))
        throw InputError("The load of " + number(form.M) +
                         " lb is too large to compute with: at most " +
                         rounded_down(largest / lb2mg) + " lb.");
    if (!std::isfinite(si.Ct))
        throw InputError("The toxicity value of " + number(form.Ct) +
                         " mg/L is too large to compute with: at most " +
                         rounded_down(largest * l2m3) + " mg/L.");
    // The slug's initial concentration, C0 = M / (Ls B H).
    if (!std::isfinite(si.M / (si.Ls * si.B * si.H)))
        throw InputError("The load of " + number(form.M) + " lb in a drop " + number(form.Ls) +
                         " ft long on a stream " + number(form.B) + " ft wide and " +
                         number(form.H) +
                         " ft deep is too large to compute with: its concentration in the "
                         "water overflows.");
}

[[noreturn]] void no_dispersion(const char* where) {
    throw DispersionError(std::string("The stream is too small or too slow for the dispersion "
                                      "formulas: none of them gives a dispersion coefficient of "
                                      "at least 0.2 m^2/s ") +
                          where + ".");
}

// The note on reaches whose flow is not rough turbulent, where Manning's
// equation gave their shear velocity; empty when every reach's flow is.
std::string rough_turbulence_note(bool spill_reach, const std::vector<int>& orders) {
    if (!spill_reach && orders.empty()) return {};
    std::string where = spill_reach ? "the reach of the spill" : "";
    if (!orders.empty()) {
        if (spill_reach) where += " and ";
        where += orders.size() == 1 ? "stream order " : "stream orders ";
        for (std::size_t k = 0; k < orders.size(); ++k) {
            if (k > 0) where += k + 1 == orders.size() ? " and " : ", ";
            where += std::to_string(orders[k]);
        }
    }
    return "The flow is not rough turbulent in " + where +
           ": the shear velocity comes from Manning's equation, which assumes it is.";
}

// The starting reach, from the drop to the end of its first estimate or to the
// first confluence: the affected length as the slug solution gives it, and
// the exposure over a grid of distances along the reach.
struct StartingReach {
    double K = 0;           // dispersion coefficient of the reach, m^2/s
    double Ld0 = 0;         // first estimate of the affected length, m
    StreamOrder so{};       // its order SO1, and SOmatch: Ld0 ends inside that order
    double C0 = 0;          // initial slug concentration, mg/m^3
    Vector xt;              // the nx distances of the grid, m from the spill
    Vector te;              // exposure time at each, s
    double temax = 0;       // the largest te, s
    std::size_t imax = 0;   // where it first stands on the grid
    bool not_rough = false; // the reach's flow is not rough turbulent
};

// The starting reach of the spill `si` (SI units, checked), recorded in `tr`
// (first estimate, order, C0 and the grid). Throws DispersionError when no
// dispersion formula applies to the reach; FatalModelError as
// SOLMET_affectedlength does.
StartingReach starting_reach(const SpillInputsSI& si, SpillTrace& tr) {
    const auto& [M, B, H, U, Ls, S0, Ct, n, f] = si;
    const AffectedLength first = SOLMET_affectedlength(M, B, H, U, Ls, S0, Ct, n, f);
    const bool not_rough = !flow_is_rough_turbulent(B, H, U, S0, n);
    const double Ld0 = first.Ld;
    const double K = first.K;
    if (std::isnan(K)) no_dispersion("in the reach of the spill");
    tr.Ld0 = Ld0;
    tr.Lp = first.Lp;
    tr.L0 = first.L0;
    tr.K = K;

    const StreamOrder so = check_stream_order(B, Ld0);
    tr.SO1 = so.SO1;
    tr.SOmatch = so.SOmatch;
    const double C0 = M / (Ls * B * H);
    tr.C0 = C0;

    // Exposure along the starting reach, from the slug solution.
    Vector xt = linear_grid(Ls, fracx * Ld0, nx);
    Vector P(nx), lambdas(nx);
    for (std::size_t k = 0; k < nx; ++k) {
        lambdas[k] = Ls / xt[k];
        P[k] = U * xt[k] / K;
    }
    const Vector taue = exposure_time(Ct / C0, P, lambdas);
    Vector te(nx);
    for (std::size_t k = 0; k < nx; ++k)
        te[k] = taue[k] * xt[k] / U;
    const double temax = max_whole(te);
    const std::size_t imax = argmax_first_nan_wins(te);
    tr.xt = xt;
    tr.te = te;
    return {K, Ld0, so, C0, std::move(xt), std::move(te), temax, imax, not_rough};
}

// The record entering an order at its head confluence, with what the march
// found upstream of it.
struct Inflow {
    int SOchg = 0;    // orders marched before it: it is order SO1 + SOchg + 1
    Vector tu;        // times, s from the drop
    Vector Cu;        // concentrations, mg/m^3, before the division by Qr
    double temax = 0; // running maximum exposure time, s
};

// What stays the same down the whole march.
struct March {
    int SO1 = 0;                   // order of the starting reach
    double tmu = 0;                // mean travel time to the first confluence, s
    DownstreamCharacteristics ds;  // orders SO1+1..10
    bool measure_exposure = false; // the exposure maximum lies downstream of the first confluence
};

// The record at the first confluence, xso(SO1), for a starting reach `s` of
// spill `si` whose first estimate goes past it; recorded in `tr` (tmu and the
// orders' hydraulics). Decides whether the march measures exposure. Throws
// NetworkRangeError when the starting reach is already of order 10.
std::pair<March, Inflow> first_confluence(const StartingReach& s, const SpillInputsSI& si,
                                          SpillTrace& tr) {
    const auto& [M, B, H, U, Ls, S0, Ct, n, f] = si;
    const int SO1 = s.so.SO1;
    const double K = s.K;
    const Vector& xt = s.xt;
    const std::size_t imax = s.imax;
    double temax = s.temax;
    if (SO1 >= n_orders)
        beyond_network("the first estimate of its length, " + feet(s.Ld0) +
                       " ft, is longer than the typical reach of that order");

    // The exposure maximum is found in the starting reach when the largest
    // te lies inside the starting order and the grid shows it falling
    // there. For a large load in a small stream the distances are so far
    // apart that the next one already lies beyond the order's end: the
    // slug there is narrower than the exposure grid, its te reads 0, and
    // the maximum only looks found. The march then measures downstream
    // exposure too, and temax takes the larger.
    bool temaxfound = xt[imax] < xso(SO1);
    const bool fall_unseen = temaxfound && imax + 1 < nx && !(xt[imax + 1] < xso(SO1));
    if (fall_unseen)
        temaxfound = false;
    else if (!temaxfound)
        temax = interpolate_linear(xso(SO1), xt, s.te);

    // Record at the first confluence, from the slug solution.
    const double xu = xso(SO1);
    const double tmu = xu / U;
    const double sigt = std::sqrt(2 * K * xu / std::pow(U, 3.0));
    Vector tu = linear_grid(0, tmu + nsig * sigt, nt);
    Vector Cu = pulse_concentration(xu, tu, s.C0, U, K, Ls);

    DownstreamCharacteristics ds = compute_downstream_characteristics(B, H, U, SO1, Qr, f, S0, n);
    tr.tmu = tmu;
    tr.Uds = ds.Uds;
    tr.Kds = ds.Kds;
    return {March{SO1, tmu, std::move(ds), !temaxfound},
            Inflow{0, std::move(tu), std::move(Cu), temax}};
}

// What one order of the march gives.
struct OrderOutcome {
    double Ld = NAN;                // end of the affected reach, m; NaN: in a later order
    double temax = 0;               // running maximum exposure time after the order, s
    bool not_rough = false;         // the order's flow is not rough turbulent
    ConcentrationRecord last_point; // record at its last point, which enters the next order
};

// The march through one order: the record `in` routed from the head
// confluence to the order's nxi points, the end-of-reach rule and the
// exposure rule applied to them; the order recorded in `tr`. Throws
// DispersionError when no dispersion formula applies to the order,
// NetworkRangeError when the reach goes on past order 10.
OrderOutcome march_order(const March& m, const Inflow& in, const SpillInputsSI& si,
                         SpillTrace& tr) {
    const double Ct = si.Ct, S0 = si.S0, n = si.n;
    const int SO1 = m.SO1, SOchg = in.SOchg;
    const DownstreamCharacteristics& ds = m.ds;
    const double tmu = m.tmu;
    const bool measure_exposure = m.measure_exposure;
    const Vector& tu = in.tu;
    const Vector& Cu = in.Cu;
    double temax = in.temax;

    const int order = SO1 + SOchg + 1;
    MarchedOrder mo;
    mo.order = order;
    mo.x0 = xso(SO1 + SOchg);
    mo.Ui = ds.Uds[SOchg];
    mo.Ki = ds.Kds[SOchg];
    mo.tu = tu;
    mo.Cu = Cu;
    if (std::isnan(mo.Ki)) no_dispersion(("in stream order " + std::to_string(order)).c_str());
    const double x0 = mo.x0, Ui = mo.Ui, Ki = mo.Ki;
    const Vector xd = linear_grid(1.01 * x0, xso(order), nxi);
    OrderOutcome out;
    out.not_rough = !flow_is_rough_turbulent(ds.Bds[SOchg], ds.Hds[SOchg], Ui, S0, n);
    mo.exposure_measured = measure_exposure;

    Vector Cu_in(Cu.size());
    for (std::size_t k = 0; k < Cu.size(); ++k)
        Cu_in[k] = Cu[k] / Qr;

    // The 15 points of an order are independent routings of the same
    // upstream record, routed on the calling thread: threads go across
    // scenarios (batch) and samples (ranges), where they pay; inside one run
    // a parallel region lasts a few milliseconds, too short to pay for waking
    // a second thread, and on a busy machine it waits for that thread.
    Vector Tes(nxi, 0.0);
    Vector Cp(nxi);
    std::vector<int> reroutes(nxi, 0);
    ConcentrationRecord last_point;
    for (std::size_t i = 0; i < nxi; ++i) {
        const double tmax = tmu + xd[i] / Ui + nsig * std::sqrt(2 * Ki * xd[i] / std::pow(Ui, 3.0));
        if (i + 1 < nxi) {
            // Only the last point's record goes on downstream; of the
            // others the march keeps the peak and the exposure.
            const PointSummary p =
                summarize_point(xd[i], x0, Ui, Ki, tu, Cu_in, tmax, Ct, measure_exposure);
            if (measure_exposure) Tes[i] = p.Te;
            Cp[i] = p.Cp;
            reroutes[i] = p.reroutes;
        } else {
            RoutedPoint p = route_point(xd[i], x0, Ui, Ki, tu, Cu_in, tmax, Ct);
            if (measure_exposure) Tes[i] = compute_exposure(p.rec.t, p.rec.C, Ct);
            Cp[i] = max_whole(p.rec.C);
            reroutes[i] = p.reroutes;
            last_point = std::move(p.rec);
        }
    }

    // End of the affected reach within this order?
    double Ld = end_of_reach(xd, Cp, Ct, x0);
    // Exposure: once the march measures it, it measures it in every
    // order it enters. The march goes on only while the last peak
    // exceeds Qr Ct, where the time above Ct is still growing, so a
    // maximum inside an order that it leaves behind is a sampling
    // wiggle, not the end of the growth.
    if (measure_exposure) temax = larger_of(temax, max_whole(Tes));

    mo.xd = xd;
    mo.Cp = Cp;
    mo.Tes = Tes; // zeros when the maximum was found in the starting reach
    mo.temax = temax;
    for (int r : reroutes)
        mo.reroutes += r;
    tr.orders.push_back(std::move(mo));

    if (std::isnan(Ld)) {
        if (Cp[nxi - 1] <= Ct * Qr) {
            // The next confluence halves the peak to Ct or below.
            Ld = xd[nxi - 1];
        } else if (order >= n_orders) {
            beyond_network("at its end the peak concentration is still more than twice the "
                           "toxicity value");
        }
    }
    out.Ld = Ld;
    out.temax = temax;
    out.last_point = std::move(last_point);
    return out;
}

// Where the affected reach ends, the longest exposure along it, and the
// orders whose flow is not rough turbulent.
struct ReachEnd {
    double Ld = 0;    // affected reach length, m
    double temax = 0; // maximum exposure time, s
    std::vector<int> orders_not_rough;
};

// The march down the network from the starting reach `s` of spill `si`, one
// order after another, each order's last point entering the next, until the
// affected reach ends. Throws as first_confluence and march_order do.
ReachEnd march(const StartingReach& s, const SpillInputsSI& si, SpillTrace& tr) {
    auto [m, in] = first_confluence(s, si, tr);
    ReachEnd end;
    for (;; ++in.SOchg) {
        OrderOutcome o = march_order(m, in, si, tr);
        if (o.not_rough) end.orders_not_rough.push_back(m.SO1 + in.SOchg + 1);
        if (!std::isnan(o.Ld)) {
            end.Ld = o.Ld;
            end.temax = o.temax;
            return end;
        }
        in.tu = std::move(o.last_point.t);
        in.Cu = std::move(o.last_point.C);
        in.temax = o.temax;
    }
}

} // namespace

bool wider_than_the_network(double width_ft) {
    return width_ft * ft2m > Bso[n_orders - 1];
}

std::string widest_river_text() {
    // The limit to a hundredth of a foot rounded down: a width given in full
    // beside it never reads the same.
    return text::fixed_text(std::floor(Bso[n_orders - 1] / ft2m * 100) / 100, 2);
}

SpillTrace SOLMET_spilltrace(double M, double B, double H, double U, double Ls, double S0,
                             double Ct, double n, double f) {
    require_non_negative(M, "load of tank mix (pounds)");
    require_positive(B, "stream width (feet)");
    require_positive(H, "stream depth (feet)");
    require_positive(U, "stream velocity (feet per second)");
    require_positive(Ls, "misapplication length (feet)");
    require_non_negative(S0, "channel slope (ft per ft)");
    require_positive(Ct, "toxicity value (mg/L)");
    require_positive(n, "Manning's n");
    require_positive(f, "friction factor");

    const SpillInputsSI as_given = {M, B, H, U, Ls, S0, Ct, n, f}; // form units
    const double B_ft = B;
    // Form units to SI.
    M = M * lb2mg;
    B = B * ft2m;
    H = H * ft2m;
    U = U * ft2m;
    Ls = Ls * ft2m;
    Ct = Ct / l2m3;

    if (wider_than_the_network(B_ft)) {
        throw NetworkRangeError("The stream is " + number(B_ft) +
                                " ft wide: wider than the largest river the model covers (" +
                                widest_river_text() + " ft).");
    }

    const SpillInputsSI si = {M, B, H, U, Ls, S0, Ct, n, f};
    require_convertible(as_given, si);
    if (!depth_resolved(B, H, U, Ls, S0, n, f)) unresolved_depth(si, as_given);
    SpillTrace tr;
    tr.si = si;
    const StartingReach start = starting_reach(si, tr);
    const ReachEnd end =
        start.so.SOmatch ? ReachEnd{start.Ld0, start.temax, {}} : march(start, si, tr);

    if (std::string note = rough_turbulence_note(start.not_rough, end.orders_not_rough);
        !note.empty())
        tr.notes.push_back(std::move(note));
    tr.temax = end.temax;
    tr.Ld = end.Ld;
    tr.L3 = end.Ld / ft2m;
    if (!std::isfinite(tr.temax) || !std::isfinite(tr.L3))
        throw ModelError("The model gave no finite result for these inputs (exposure time " +
                         number(tr.temax) + " s, reach length " + number(tr.L3) + " ft).");
    return tr;
}

std::array<double, 2> SOLMET_spillcalc6(double M, double B, double H, double U, double Ls,
                                        double S0, double Ct, double n, double f) {
    const SpillTrace trace = SOLMET_spilltrace(M, B, H, U, Ls, S0, Ct, n, f);
    return {trace.temax, trace.L3};
}

} // namespace solmet
