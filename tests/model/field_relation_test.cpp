// The field relation against figures worked by hand from Jobson's equations
// (10 kg of a conservative constituent in 5 m^3/s), its cap at the model's
// initial concentration and its extrapolation mark; and the field-data reach
// against the closed form the relation gives when the peak travels with the
// mean velocity, on a creek, a wide river and a march across confluences.

#include "field_reach.hpp"
#include "field_relation.hpp"

#include "point_history.hpp"
#include "spill_driver.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace solmet;

constexpr double kM_mg = 10e6;  // 10 kg
constexpr double kQ = 5;        // m^3/s
constexpr double kNoCap = 1e12; // mg/m^3, far above any estimate

struct RelationCase {
    double Tp_h;
    double q_ratio; // NaN: the fit without Q/Qa
    double Cup;     // (ug/L)(m^3/s)/kg, by hand
    double Cp;      // ug/L = mg/m^3: Cup 10 / 5
    double Td10;    // s: 2e6 / Cup
    bool extrapolated;
};

TEST(FieldRelation, UnitPeakPeakAndPassageAgainstHandFigures) {
    const std::vector<RelationCase> cases = {
        // without Q/Qa: Cup = 1025 Tp^-0.887
        {1, NAN, 1025.0, 2050.0, 1951.2195121951, false},
        {10, NAN, 132.96087527586, 265.92175055171, 15042.018908574, false},
        {0.5, NAN, 1895.5597201331, 3791.1194402662, 1055.0973302279, true},
        {400, NAN, 5.0430892376485, 10.086178475297, 396582.31408424, true},
        // Eq. 7: Cup = 857 Tp^(-0.760 (Q/Qa)^-0.079)
        {1, 1.0, 857.0, 1714.0, 2333.7222870478, false},
        {10, 1.0, 148.92953102382, 297.85906204764, 13429.170066211, false},
        {10, 0.5, 134.95958889249, 269.91917778497, 14819.250832138, false},
        {10, 2.0, 163.48520724635, 326.97041449270, 12233.522736931, false},
        {100, 0.25, 17.260646251324, 34.521292502648, 115870.51671641, false},
    };
    for (const RelationCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "Tp " << c.Tp_h << " h, Q/Qa " << c.q_ratio);
        EXPECT_NEAR(jobson_unit_peak(c.Tp_h, c.q_ratio), c.Cup, 1e-10 * c.Cup);
        const FieldPeak f = field_peak(c.Tp_h * 3600, kQ, kM_mg, kNoCap, c.q_ratio);
        EXPECT_NEAR(f.Cup, c.Cup, 1e-10 * c.Cup);
        EXPECT_NEAR(f.Cp, c.Cp, 1e-10 * c.Cp);
        EXPECT_NEAR(f.Tl, 0.890 * c.Tp_h * 3600, 1e-9);
        EXPECT_NEAR(f.Td10, c.Td10, 1e-9 * c.Td10);
        EXPECT_FALSE(f.capped);
        EXPECT_EQ(f.extrapolated, c.extrapolated);
    }
}

TEST(FieldRelation, CapsAtInitialConcentrationKeepingPassageUncapped) {
    // At Tp = 1 h without Q/Qa the relation gives 2050 mg/m^3.
    struct Cap {
        double C0, Cp;
        bool capped;
    };
    for (const Cap& c : std::vector<Cap>{{1000, 1000, true}, {2050.5, 2050, false}}) {
        const FieldPeak f = field_peak(3600, kQ, kM_mg, c.C0, NAN);
        EXPECT_NEAR(f.Cp, c.Cp, 1e-9);
        EXPECT_EQ(f.capped, c.capped);
        EXPECT_NEAR(f.Td10, 1951.2195121951, 1e-6);
    }
}

TEST(FieldRelation, RangeEdgesAndRefusals) {
    EXPECT_FALSE(field_peak(jobson_Tp_min_h * 3600, kQ, kM_mg, kNoCap, NAN).extrapolated);
    EXPECT_FALSE(field_peak(jobson_Tp_max_h * 3600, kQ, kM_mg, kNoCap, NAN).extrapolated);
    EXPECT_TRUE(field_peak(jobson_Tp_min_h * 3600 * 0.999, kQ, kM_mg, kNoCap, NAN).extrapolated);
    EXPECT_TRUE(field_peak(jobson_Tp_max_h * 3600 * 1.001, kQ, kM_mg, kNoCap, NAN).extrapolated);
    for (double bad : std::vector<double>{0.0, -1.0, INFINITY, NAN}) {
        EXPECT_TRUE(std::isnan(jobson_unit_peak(bad, NAN)));
        EXPECT_TRUE(std::isnan(field_peak(bad, kQ, kM_mg, kNoCap, NAN).Cp));
        EXPECT_TRUE(std::isnan(field_peak(3600, bad, kM_mg, kNoCap, NAN).Cp));
        EXPECT_TRUE(std::isnan(field_peak(3600, kQ, bad, kNoCap, NAN).Cp));
    }
    // A Q/Qa of NaN means "not known"; one that is not positive and finite is refused.
    for (double bad : std::vector<double>{0.0, -1.0, INFINITY})
        EXPECT_TRUE(std::isnan(jobson_unit_peak(1, bad)));
}

// The field-data reach from the field relation and the peak time of a slug,
// independently of the routing: the relation falls to Ct where
//   Tp = (a M / (Q Ct))^(1/b)  h.
// In the starting order the cloud is the drop's, released over Ls: at a
// distance x from its middle, an instantaneous slug of dispersion K peaks
// where dC/dt = 0, U^2 t^2 + 2 K t = x^2, so the peak at time Tp lies at
//   x = Ls/2 + sqrt(U^2 Tp^2 + 2 K Tp).
// In a marched order entered at x0 at time t0 the cloud is long and the peak
// travels with the order's velocity: x = x0 + U (Tp - t0).
struct ReachCase {
    const char* stream;
    double M_lb, B_ft, H_ft, U_ft_s, Ls_ft, Ct_mg_l;
    double rtol; // how close the routed peak times come to advection here
};

double closed_form_reach_m(const SpillTrace& tr, double Ct) {
    const double M_kg = tr.si.M * kg_per_mg;
    const double U0 = tr.si.U, K = tr.K, half = tr.si.Ls / 2;
    const auto slug_peak_at = [&](double t) {
        return half + std::sqrt(U0 * U0 * t * t + 2 * K * t);
    };
    const auto slug_peak_time = [&](double x) {
        const double d = x - half;
        return (std::sqrt(K * K + U0 * U0 * d * d) - K) / (U0 * U0);
    };
    double x0 = 0, t0 = 0;
    for (int k = tr.SO1;; ++k) {
        const double Q = model_discharge(tr, k);
        const double Tp =
            3600 * std::pow(jobson_Cup_a_noQa * M_kg / (Q * Ct), 1 / jobson_Cup_b_noQa);
        const double x = k == tr.SO1 ? slug_peak_at(Tp) : x0 + tr.Uds[k - tr.SO1 - 1] * (Tp - t0);
        const bool last = tr.orders.empty() || k == 10;
        if (last || x <= order_end(k)) return std::max(x, x0);
        t0 = k == tr.SO1 ? slug_peak_time(order_end(k))
                         : t0 + (order_end(k) - x0) / tr.Uds[k - tr.SO1 - 1];
        x0 = order_end(k);
    }
}

TEST(FieldReach, AgreesWithClosedFormAlongTheRun) {
    const std::vector<ReachCase> cases = {
        {"narrow creek", 20, 10, 1, 1, 30, 100, 0.03},
        {"wide river", 2000, 300, 10, 3, 30, 22.5, 0.03},
        {"march across confluences", 1000, 4, 1, 1, 100, 22.5, 0.05},
    };
    for (const ReachCase& c : cases) {
        SCOPED_TRACE(c.stream);
        const SpillTrace tr =
            SOLMET_spilltrace(c.M_lb, c.B_ft, c.H_ft, c.U_ft_s, c.Ls_ft, 0, c.Ct_mg_l);
        const FieldEstimate e = field_estimate(tr, NAN);
        ASSERT_TRUE(e.available) << e.reason;
        EXPECT_FALSE(e.with_q_ratio);
        const double Ct = tr.si.Ct;
        if (e.at_confluence) {
            EXPECT_LE(e.at_end.Cp, Ct);
        } else {
            EXPECT_NEAR(e.at_end.Cp, Ct, 1e-5 * Ct);
            EXPECT_NEAR(e.reach, closed_form_reach_m(tr, Ct), c.rtol * e.reach);
        }
        // Just inside the reach the field peak is above Ct, just beyond it below.
        EXPECT_GT(field_peak_at(tr, e.reach * (1 - 1e-4), NAN).Cp, Ct);
        EXPECT_LT(field_peak_at(tr, e.reach * (1 + 1e-4), NAN).Cp, Ct);
    }
}

TEST(FieldReach, QRatioFromMeanAnnualDischargeAndItsFit) {
    const SpillTrace tr = SOLMET_spilltrace(2000, 300, 10, 3, 30, 0, 22.5);
    const double Q0 = 300 * 10 * 3 * ft2m * ft2m * ft2m;
    EXPECT_NEAR(q_ratio_from_mean_annual(tr, Q0 / 2), 2, 1e-12);
    EXPECT_TRUE(std::isnan(q_ratio_from_mean_annual(tr, 0)));
    EXPECT_TRUE(std::isnan(q_ratio_from_mean_annual(tr, -1)));
    const FieldEstimate e = field_estimate(tr, 2);
    ASSERT_TRUE(e.available) << e.reason;
    EXPECT_TRUE(e.with_q_ratio);
    EXPECT_NEAR(e.at_end.Cp, tr.si.Ct, 1e-5 * tr.si.Ct);
}

} // namespace
