/*
 * Reduces, reorders and combines arrays of doubles through free functions that keep no state and
 * leave the caller's data unchanged. The maximum and argmax variants differ only in how they treat
 * NaN, so exchanging one for another changes results once a NaN appears.
 */
#include "vector_ops.hpp"

#include <algorithm>
#include <cmath>

namespace solmet {

double sum(const Vector& v) {
    double s = 0.0;
    for (double x : v)
        s += x;
    return s;
}

Vector running_sum(const Vector& v) {
    Vector out(v.size());
    double s = 0.0;
    for (std::size_t k = 0; k < v.size(); ++k)
        out[k] = (s += v[k]);
    return out;
}

Vector differences(const Vector& v) {
    // The size is unsigned, so for an empty v the subtraction below would wrap to a huge length.
    if (v.size() < 2) return {};
    Vector out(v.size() - 1);
    for (std::size_t k = 0; k + 1 < v.size(); ++k)
        out[k] = v[k + 1] - v[k];
    return out;
}

Vector midpoints(const Vector& v) {
    if (v.size() < 2) return {};
    Vector out(v.size() - 1);
    for (std::size_t k = 0; k + 1 < v.size(); ++k)
        out[k] = (v[k] + v[k + 1]) / 2;
    return out;
}

Vector reversed(const Vector& v) {
    return Vector(v.rbegin(), v.rend());
}

Vector join(const Vector& a, const Vector& b) {
    Vector out;
    out.reserve(a.size() + b.size());
    out.insert(out.end(), a.begin(), a.end());
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

Vector sorted(Vector v) {
    // NaN has no place in a strict weak order; keep it out of the comparison.
    std::sort(v.begin(), v.end(), [](double a, double b) {
        // Testing a first makes two NaNs equivalent, since neither comes before the other.
        if (std::isnan(a)) return false;
        if (std::isnan(b)) return true;
        return a < b;
    });
    return v;
}

double max_scanning(const Vector& v) {
    double m = v[0];
    for (std::size_t k = 1; k < v.size(); ++k)
        if (v[k] > m) m = v[k];
    return m;
}

double max_whole(const Vector& v) {
    double m = v[0];
    // The scan revisits v[0] so that a NaN in first place is caught too.
    for (double x : v) {
        if (std::isnan(x)) return x;
        if (x > m) m = x;
    }
    return m;
}

double min_element(const Vector& v) {
    // Any ordered comparison with NaN is false, so !(x >= m) accepts the first number found, where
    // x < m never would. An empty v gives NaN.
    double m = NAN;
    for (double x : v)
        if (!std::isnan(x) && !(x >= m)) m = x;
    return m;
}

std::size_t argmax_first_nan_wins(const Vector& v) {
    std::size_t best = 0;
    for (std::size_t k = 0; k < v.size(); ++k) {
        if (std::isnan(v[k])) return k;
        if (v[k] > v[best]) best = k;
    }
    return best;
}

std::size_t argmax_first_skip_nan(const Vector& v) {
    // The value v.size() means no number found yet, which keeps a leading NaN from becoming the
    // value to beat: {NaN, 2, 5} gives 2.
    std::size_t best = v.size();
    for (std::size_t k = 0; k < v.size(); ++k) {
        if (std::isnan(v[k])) continue;
        if (best == v.size() || v[k] > v[best]) best = k;
    }
    return best == v.size() ? 0 : best;
}

double larger_of(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return NAN;
    return a < b ? b : a;
}

double trapezoid_unit(const Vector& y) {
    double s = 0.0;
    for (std::size_t k = 0; k + 1 < y.size(); ++k)
        s += (y[k] + y[k + 1]) / 2;
    return s;
}

} // namespace solmet
