#include "field_relation.hpp"

namespace solmet {

namespace {
bool positive(double v) {
    return std::isfinite(v) && v > 0;
}
} // namespace

double jobson_unit_peak(double Tp_h, double q_ratio) {
    if (!positive(Tp_h)) return NAN;
    if (std::isnan(q_ratio)) return jobson_Cup_a_noQa * std::pow(Tp_h, -jobson_Cup_b_noQa);
    if (!positive(q_ratio)) return NAN;
    return jobson_Cup_a * std::pow(Tp_h, -jobson_Cup_b * std::pow(q_ratio, -jobson_Cup_c));
}

FieldPeak field_peak(double Tp_s, double Q, double M, double C0, double q_ratio) {
    FieldPeak f;
    if (!positive(Tp_s) || !positive(Q) || !positive(M) || !positive(C0)) return f;
    const double Tp_h = Tp_s / s_per_h;
    f.Cup = jobson_unit_peak(Tp_h, q_ratio);
    if (std::isnan(f.Cup)) return f;
    const double Cp_ugL = f.Cup * (M * kg_per_mg) / Q; // Eq. 4 with recovery 1
    const double Cp = Cp_ugL / jobson_ugL_per_mgm3;
    f.capped = Cp > C0;
    f.Cp = f.capped ? C0 : Cp;
    f.Tl = jobson_Tl_ratio * Tp_s;
    f.Td10 = jobson_Td10_Cup / f.Cup;
    f.extrapolated = Tp_h < jobson_Tp_min_h || Tp_h > jobson_Tp_max_h;
    return f;
}

} // namespace solmet
