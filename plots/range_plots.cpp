/*
 * Picks one display unit per plot from the largest value of its range, then passes the raw samples
 * and percentiles on with the divisor; setSamples() divides both, so curve and lines stay on the
 * same scale.
 */
#include "range_plots.hpp"

#include "readable.hpp"

namespace solmet::app {

void fill_range_plots(const RangeData& range, RangePlot& reach, RangePlot& exposure) {
    // Reaches under a mile read better in feet, exposures under two hours in
    // minutes.
    const bool miles = range.reach_ft.max >= text::ft_per_mile;
    reach.setSamples(range.reach_samples_ft, miles ? text::ft_per_mile : 1,
                     miles ? QStringLiteral("Affected reach (mi)")
                           : QStringLiteral("Affected reach (ft)"),
                     range.reach_ft.p5, range.reach_ft.p50, range.reach_ft.p95);
    // Exactly two hours stays in minutes: 7200 s ends at 120 min, 9000 s at 2.5 h.
    const bool hours = range.exposure_s.max > 2 * 3600.0;
    exposure.setSamples(range.exposure_samples_s, hours ? 3600 : 60,
                        hours ? QStringLiteral("Longest exposure (h)")
                              : QStringLiteral("Longest exposure (min)"),
                        range.exposure_s.p5, range.exposure_s.p50, range.exposure_s.p95);
}

} // namespace solmet::app
