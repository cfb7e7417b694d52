#pragma once
// Largest values of a record over ranges of its samples, for the bounds of
// the routing: a sparse table, built in O(m log m), read in O(1).

#include <cstddef>
#include <vector>

namespace solmet {

class RangeMaxima {
  public:
    RangeMaxima() = default;
    // Over the m values f[0..m-1]; NaN and negative values count 0 (a bound of
    // terms that are never negative).
    RangeMaxima(const double* f, std::size_t m);

    // The largest value over samples i..j, i <= j < m.
    double over(std::size_t i, std::size_t j) const;

    // The table itself, row after row: row l (starting at l m) holds at k the
    // largest value over samples k .. k + 2^l - 1, for the vector kernels.
    const double* rows() const { return table_.data(); }

  private:
    std::size_t m_ = 0;
    std::vector<double> table_;
};

} // namespace solmet
