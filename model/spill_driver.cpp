#include "spill_driver.hpp"

#include "affected_length.hpp"
#include "exposure_time.hpp"
#include "model_error.hpp"
#include "reach_end.hpp"
#include "point_summary.hpp"
#include "routing.hpp"
#include "shear_velocity.hpp"
#include "stream_order.hpp"
#include "toolkit.hpp"

#include <charconv>
#include <cmath>
#include <string>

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
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc{} ? std::string(buf, end) : std::string("?");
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

} // namespace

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

    const double B_ft = B;
    // Form units to SI.
    M = M * lb2mg;
    B = B * ft2m;
    H = H * ft2m;
    U = U * ft2m;
    Ls = Ls * ft2m;
    Ct = Ct / l2m3;

    if (B > Bso[n_orders - 1]) {
        // The width as given, in full, against the limit to a hundredth of a
        // foot rounded down: the two never read the same.
        char limit[32];
        const auto end = std::to_chars(limit, limit + sizeof limit,
                                       std::floor(Bso[n_orders - 1] / ft2m * 100) / 100,
                                       std::chars_format::fixed, 2)
                             .ptr;
        throw NetworkRangeError("The stream is " + number(B_ft) +
                                " ft wide: wider than the largest river the model covers (" +
                                std::string(limit, end) + " ft).");
    }

    SpillTrace tr;
    tr.si = {M, B, H, U, Ls, S0, Ct, n, f};
    const AffectedLength first = SOLMET_affectedlength(M, B, H, U, Ls, S0, Ct, n, f);
    const bool spill_reach_not_rough = !flow_is_rough_turbulent(B, H, U, S0, n);
    std::vector<int> orders_not_rough;
    const double Ld0 = first.Ld;
    const double K = first.K;
    if (std::isnan(K)) no_dispersion("in the reach of the spill");
    tr.Ld0 = Ld0;
    tr.Lp = first.Lp;
    tr.L0 = first.L0;
    tr.K = K;

    const StreamOrder so = check_stream_order(B, Ld0);
    const int SO1 = so.SO1;
    tr.SO1 = SO1;
    tr.SOmatch = so.SOmatch;
    const double C0 = M / (Ls * B * H);
    tr.C0 = C0;

    // Exposure along the starting reach, from the slug solution.
    const Vector xt = linear_grid(Ls, fracx * Ld0, nx);
    Vector P(nx), lambdas(nx);
    for (std::size_t k = 0; k < nx; ++k) {
        lambdas[k] = Ls / xt[k];
        P[k] = U * xt[k] / K;
    }
    const Vector taue = exposure_time(Ct / C0, P, lambdas);
    Vector te(nx);
    for (std::size_t k = 0; k < nx; ++k)
        te[k] = taue[k] * xt[k] / U;
    double temax = max_whole(te);
    const std::size_t imax = argmax_first_nan_wins(te);
    const double xtemax = xt[imax];
    tr.xt = xt;
    tr.te = te;

    double Ld;
    if (so.SOmatch) {
        Ld = Ld0;
    } else {
        if (SO1 >= n_orders)
            beyond_network("the first estimate of its length, " + feet(Ld0) +
                           " ft, is longer than the typical reach of that order");

        // The exposure maximum is found in the starting reach when the largest
        // te lies inside the starting order and the grid shows it falling
        // there. For a large load in a small stream the distances are so far
        // apart that the next one already lies beyond the order's end: the
        // slug there is narrower than the exposure grid, its te reads 0, and
        // the maximum only looks found. The march then measures downstream
        // exposure too, and temax takes the larger.
        bool temaxfound = xtemax < xso(SO1);
        const bool fall_unseen = temaxfound && imax + 1 < nx && !(xt[imax + 1] < xso(SO1));
        if (fall_unseen)
            temaxfound = false;
        else if (!temaxfound)
            temax = interpolate_linear(xso(SO1), xt, te);

        // Record at the first confluence, from the slug solution.
        const double xu = xso(SO1);
        const double tmu = xu / U;
        const double sigt = std::sqrt(2 * K * xu / std::pow(U, 3.0));
        Vector tu = linear_grid(0, tmu + nsig * sigt, nt);
        Vector Cu = pulse_concentration(xu, tu, C0, U, K, Ls);

        const DownstreamCharacteristics ds =
            compute_downstream_characteristics(B, H, U, SO1, Qr, f, S0, n);
        tr.tmu = tmu;
        tr.Uds = ds.Uds;
        tr.Kds = ds.Kds;

        int SOchg = 0;
        const bool measure_exposure = !temaxfound;
        Vector Tes(nxi, 0.0);
        for (;;) {
            const int order = SO1 + SOchg + 1;
            MarchedOrder mo;
            mo.order = order;
            mo.x0 = xso(SO1 + SOchg);
            mo.Ui = ds.Uds[SOchg];
            mo.Ki = ds.Kds[SOchg];
            mo.tu = tu;
            mo.Cu = Cu;
            if (std::isnan(mo.Ki))
                no_dispersion(("in stream order " + std::to_string(order)).c_str());
            const double x0 = mo.x0, Ui = mo.Ui, Ki = mo.Ki;
            const Vector xd = linear_grid(1.01 * x0, xso(order), nxi);
            if (!flow_is_rough_turbulent(ds.Bds[SOchg], ds.Hds[SOchg], Ui, S0, n))
                orders_not_rough.push_back(order);
            mo.exposure_measured = measure_exposure;

            Vector Cu_in(Cu.size());
            for (std::size_t k = 0; k < Cu.size(); ++k)
                Cu_in[k] = Cu[k] / Qr;

            // The 15 points of an order are independent routings of the same
            // upstream record: spread them over the cores.
            Vector Cp(nxi);
            std::vector<int> reroutes(nxi, 0);
            ConcentrationRecord last_point;
#pragma omp parallel for schedule(dynamic, 1)
            for (std::size_t i = 0; i < nxi; ++i) {
                const double tmax =
                    tmu + xd[i] / Ui + nsig * std::sqrt(2 * Ki * xd[i] / std::pow(Ui, 3.0));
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
            Ld = end_of_reach(xd, Cp, Ct, x0);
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

            if (!std::isnan(Ld)) break;
            if (Cp[nxi - 1] <= Ct * Qr) {
                // The next confluence halves the peak to Ct or below.
                Ld = xd[nxi - 1];
                break;
            }
            if (order >= n_orders)
                beyond_network("at its end the peak concentration is still more than twice the "
                               "toxicity value");
            tu = std::move(last_point.t);
            Cu = std::move(last_point.C);
            ++SOchg;
        }
    }

    if (std::string note = rough_turbulence_note(spill_reach_not_rough, orders_not_rough);
        !note.empty())
        tr.notes.push_back(std::move(note));
    tr.temax = temax;
    tr.Ld = Ld;
    tr.L3 = Ld / ft2m;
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
