#include "stream_order.hpp"

#include "dispersion.hpp"
#include "shear_velocity.hpp"

#include <cmath>

namespace solmet {

Vector Bsolim() {
    Vector lim;
    lim.reserve(n_orders + 1);
    lim.push_back(0.0);
    for (int k = 0; k + 1 < n_orders; ++k)
        lim.push_back(Bso[k] + (Bso[k + 1] - Bso[k]) / 2);
    // The widest order is bounded by its own typical width, not a midpoint.
    lim.push_back(Bso[n_orders - 1]);
    return lim;
}

StreamOrder check_stream_order(double B, double L) {
    int SO1 = 0;
    for (double limit : Bsolim())
        if (limit < B) ++SO1;

    // Lay L out from the head of order SO1 through one typical reach of each
    // successive order; SO2 is the order in which it ends.
    int SO2 = SO1 + (n_orders - 1);
    if (SO1 >= 1) {
        double R = 0.0;
        for (int k = 0; SO1 + k <= n_orders; ++k) {
            R += Lm[SO1 - 1 + k];
            if (R > L) {
                SO2 = SO1 + k;
                break;
            }
        }
    }
    return {SO1, SO2, SO2 == SO1};
}

DownstreamCharacteristics compute_downstream_characteristics(double B1, double H1, double U1,
                                                             int SO1, double Qr, double f,
                                                             double S0, double n) {
    DownstreamCharacteristics ds;
    const int m = n_orders - SO1;
    if (m <= 0) return ds;
    ds.Bds.resize(m);
    ds.Hds.resize(m);
    ds.Uds.resize(m);
    Vector usds(m);
    // Width, depth and velocity grow as powers of the discharge, whose
    // exponents add to 1: B H U grows by exactly Qr^k after k orders.
    const double expU = 1 - expB - expH;
    for (int k = 1; k <= m; ++k) {
        ds.Bds[k - 1] = B1 * std::pow(Qr, k * expB);
        ds.Hds[k - 1] = H1 * std::pow(Qr, k * expH);
        ds.Uds[k - 1] = U1 * std::pow(Qr, k * expU);
    }
    for (int i = 0; i < m; ++i)
        usds[i] = estimate_shear_velocity(ds.Bds[i], ds.Hds[i], ds.Uds[i], S0, n, f);
    const Matrix Kfmla = computeK(ds.Bds, ds.Hds, ds.Uds, usds);
    ds.Kds.resize(m);
    for (int i = 0; i < m; ++i)
        ds.Kds[i] = weighted_dispersion(Kfmla.data.data() + i * Kfmla.cols);
    return ds;
}

} // namespace solmet
