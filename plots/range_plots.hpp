#pragma once
// The two cumulative plots of an uncertainty range, the affected reach and the
// longest exposure, filled the same way for the results panel and the report.

#include "RangePlot.hpp"
#include "range_data.hpp"

namespace solmet::app {

// Puts the distributions of `range` into the two plots, each in the unit that
// reads best (feet or miles, minutes or hours), as the panel shows them and
// the report prints them.
void fill_range_plots(const RangeData& range, RangePlot& reach, RangePlot& exposure);

} // namespace solmet::app
