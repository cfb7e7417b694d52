#pragma once
// Vector and matrix types of the model and their elementary operations.
// All arithmetic is IEEE double: infinities and NaN flow through and nothing
// here traps or throws on them.

#include <cstddef>
#include <vector>

namespace solmet {

// A one-dimensional array of doubles, indexed from 0, contiguous in memory.
using Vector = std::vector<double>;

// A dense row-major matrix of doubles.
struct Matrix {
    std::size_t rows = 0;
    std::size_t cols = 0;
    std::vector<double> data; // rows * cols values, row after row

    Matrix() = default;
    Matrix(std::size_t r, std::size_t c, double fill = 0.0) : rows(r), cols(c), data(r * c, fill) {}
    double& operator()(std::size_t r, std::size_t c) { return data[r * cols + c]; }
    double operator()(std::size_t r, std::size_t c) const { return data[r * cols + c]; }
    Vector row(std::size_t r) const {
        return Vector(data.begin() + static_cast<std::ptrdiff_t>(r * cols),
                      data.begin() + static_cast<std::ptrdiff_t>((r + 1) * cols));
    }
};

// Sum of all elements, left to right; 0 for an empty Vector.
double sum(const Vector& v);

// Running sum: element k = v(0) + ... + v(k).
Vector running_sum(const Vector& v);

// Differences of neighbours: element k = v(k+1) - v(k); empty for size < 2.
Vector differences(const Vector& v);

// Midpoints of neighbours: element k = (v(k) + v(k+1)) / 2; empty for size < 2.
Vector midpoints(const Vector& v);

// The same elements, last first.
Vector reversed(const Vector& v);

// The elements of a, then those of b.
Vector join(const Vector& a, const Vector& b);

// The elements in ascending order (NaN, which the model never sorts, last).
Vector sorted(Vector v);

// Largest element, scanning variant: starts from v(0) and takes a later element
// only when it is strictly greater, so a NaN after the first element is passed
// over and a NaN in first place is the result. v must not be empty.
double max_scanning(const Vector& v);

// Largest element, whole-Vector variant: NaN when any element is NaN.
// v must not be empty.
double max_whole(const Vector& v);

// Smallest element (NaN elements passed over unless all are NaN).
double min_element(const Vector& v);

// Index of the first largest element, NaN counted as the greatest value (the
// first NaN wins). v must not be empty.
std::size_t argmax_first_nan_wins(const Vector& v);

// Index of the first largest element, NaN elements passed over. Returns 0 when
// every element is NaN. v must not be empty.
std::size_t argmax_first_skip_nan(const Vector& v);

// Element-wise larger of two: NaN when either operand is NaN.
double larger_of(double a, double b);

// Trapezoid sum with unit spacing: sum over k of (y(k) + y(k+1)) / 2.
double trapezoid_unit(const Vector& y);

} // namespace solmet
