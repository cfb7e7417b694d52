#pragma once
// Ticks of a logarithmic axis that a reader can read a value off: a profile
// that spans less than two decades (20 to 500 ft) would get a single labelled
// tick from the decades alone, so narrower spans are labelled at 1, 2 and 5
// times each power of ten, and narrower still at every whole multiple.
// Plain C++, no Qt.

#include <vector>

namespace solmet::app {

struct LogTicks {
    std::vector<double> major; // labelled, ascending
    std::vector<double> minor; // unlabelled: the multiples 1..9 of each decade not labelled
};

// Labelled ticks at least min_major of them where the span allows it
// (0 < lo < hi, both finite): the powers of ten in [lo, hi] when there are
// min_major of them; else 1, 2 and 5 times them when that gives min_major;
// else every multiple 1..9 of them. The minor ticks are the multiples 1..9 of
// each decade in [lo, hi] that are not labelled. Arguments outside the range:
// both lists empty.
LogTicks log_ticks(double lo, double hi, int min_major = 3);

} // namespace solmet::app
