#include "range_maxima.hpp"

#include <algorithm>

namespace solmet {

RangeMaxima::RangeMaxima(const double* f, std::size_t m) : m_(m) {
    std::size_t levels = 1;
    while ((std::size_t{1} << levels) <= m)
        ++levels;
    table_.assign(levels * m, 0.0);
    for (std::size_t k = 0; k < m; ++k)
        table_[k] = f[k] > 0 ? f[k] : 0.0;
    for (std::size_t l = 1; l < levels; ++l) {
        const std::size_t half = std::size_t{1} << (l - 1);
        for (std::size_t k = 0; k + 2 * half <= m; ++k)
            table_[l * m + k] = std::max(table_[(l - 1) * m + k], table_[(l - 1) * m + k + half]);
    }
}

double RangeMaxima::over(std::size_t i, std::size_t j) const {
    std::size_t l = 0;
    while ((std::size_t{2} << l) <= j - i + 1)
        ++l;
    return std::max(table_[l * m_ + i], table_[l * m_ + j + 1 - (std::size_t{1} << l)]);
}

} // namespace solmet
