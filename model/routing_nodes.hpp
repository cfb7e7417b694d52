#pragma once
// The grid of the downstream routing's convolution, and which of its nodes
// can add to an output time's integral: shared by the buffered passes and the
// fused kernels, which must leave out exactly the same nodes.

#include "vector_ops.hpp"

#include <cmath>
#include <cstddef>

namespace solmet::routing_detail {

inline constexpr std::size_t nt = 400;    // output times of a routed record
inline constexpr std::size_t ntau = 1000; // integration nodes per output time

// The nodes of one output time that can add to its integral. Every node left
// out has an integrand of exactly 0 (or NaN, which counts 0), so the trapezoid
// sum over the kept band equals the sum over all 1000 nodes bit for bit. A node
// is left out when
//  - its exponent -(D - U s)^2/(4 K s) is below -800, where exp is exactly 0:
//    from the quadratic (D - U s)^2 <= 4 K L s in the elapsed time
//    s = ti (1 - j/999);
//  - its source time tau = ti j/999 reads the upstream record where it is
//    exactly 0 (before the cloud arrives, after it has passed) or past its end.
// Two nodes of margin on each side absorb rounding; a non-finite parameter
// keeps every node. Returns false when no node is left.
struct SourceWindow {
    double lo = -INFINITY; // source times at or before lo read exactly 0
    double hi = INFINITY;  // source times at or after hi (past the record) add 0
};

// Where the record (t1, f1) reads exactly 0 before its cloud and adds nothing
// after it.
SourceWindow source_window(const Vector& t1, const Vector& f1);

// The nodes lo..hi of output time ti (s) that can add to its integral through
// a reach of length D (m), velocity U (m/s) and dispersion K (m^2/s); false
// when none can (the value is then exactly 0).
bool active_nodes(double ti, double D, double U, double K, const SourceWindow& src, std::size_t& lo,
                  std::size_t& hi);

} // namespace solmet::routing_detail
