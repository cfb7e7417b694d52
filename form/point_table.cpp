// The table of points of interest in words: the panel's cells and the
// report's rows come from here alone.

#include "point_table.hpp"

#include "field_text.hpp"
#include "panel_words.hpp"
#include "point_distance.hpp"
#include "readable.hpp"

#include <algorithm>
#include <cmath>

namespace solmet::app {

namespace {

const std::string none = "-";

// A time since the drop on the table's clock.
std::string when(const TableClock& clock, double t_s) {
    if (!std::isfinite(t_s) || t_s < 0) return none;
    return clock ? text::clock_text(*clock, t_s) : time_words(t_s);
}

std::string peak_text(double C_mg_l) {
    if (!std::isfinite(C_mg_l) || C_mg_l < 0) return none;
    return text::significant(C_mg_l, 3);
}

} // namespace

std::variant<double, std::string> point_distance_ft(const std::string& typed) {
    const text::PointDistance read = text::parse_point_distance(typed, "Distance");
    if (read.feet) return *read.feet;
    return read.refusal->message;
}

TableClock table_clock(TableClock clock, const std::vector<PointAnswers>& rows, bool with_range,
                       bool with_field) {
    if (!clock) return clock;
    const auto changes = [&](double t_s) { return text::offset_changes(*clock, t_s); };
    bool found = false;
    for (const PointAnswers& row : rows) {
        const HistoryData* h = row.history ? std::get_if<HistoryData>(&*row.history) : nullptr;
        if (h && (changes(h->peak_s) || (h->arrival_s && changes(*h->arrival_s)) ||
                  (h->clear_s && changes(*h->clear_s))))
            found = true;
        if (with_field && h && h->field && changes(h->field->leading_edge_s)) found = true;
        if (with_range && row.extremes && row.extremes->reached_share > 0) {
            const PointExtremes& e = *row.extremes;
            if (changes(e.arrival_p5_s) || changes(e.arrival_p50_s) || changes(e.clear_p95_s))
                found = true;
        }
    }
    clock->zone_changes = found;
    return clock;
}

std::vector<std::string> point_headers(const TableClock& clock, bool with_range, bool with_field) {
    const std::string times = !clock                ? "after the drop"
                              : clock->zone_changes ? "clock, zone changes from " + clock->zone
                                                    : "clock, " + clock->zone;
    std::vector<std::string> headers{"Name",
                                     "Distance (ft, or mi as typed)",
                                     "Arrival (" + times + ")",
                                     "Peak time (" + times + ")",
                                     "Peak (mg/L)",
                                     "Clear (" + times + ")",
                                     "Duration above"};
    if (with_range)
        headers.insert(headers.end(),
                       {"Earliest arrival (5 %, " + times + ")", "Median arrival (" + times + ")",
                        "Latest clear (95 %, " + times + ")", "Highest peak (95 %, mg/L)",
                        "Reached (share of samples)"});
    if (with_field)
        headers.insert(headers.end(),
                       {"Field-data peak (mg/L)", "Field-data leading edge (" + times + ")",
                        "Field-data passage (to 10 % of the peak)"});
    return headers;
}

std::string point_times_note(const TableClock& clock, const std::string& refusal) {
    if (!clock && !refusal.empty()) return "Times after the drop: " + refusal + ".";
    if (clock && clock->zone_changes) {
        text::DropTime unnamed = *clock;
        unnamed.zone_changes = false;
        return "Clock times in " + clock->zone + ", from the drop at " +
               text::clock_text(unnamed, 0) +
               "; the zone changes within the table, and every time names its zone.";
    }
    if (clock)
        return "Clock times in " + clock->zone + ", from the drop at " +
               text::clock_text(*clock, 0) + ".";
    return "Times after the drop (the incident details give no date and time of the drop as "
           "2026-08-14 13:20).";
}

std::vector<std::string> point_cells(const std::string& name, const std::string& at,
                                     const std::optional<PointHistory>& history,
                                     const std::optional<PointExtremes>& extremes,
                                     const TableClock& clock, bool with_range, bool with_field) {
    std::vector<std::string> cells{name, at};
    const HistoryData* h = history ? std::get_if<HistoryData>(&*history) : nullptr;
    if (history && !h) {
        // The model refused the point (beyond the stream it knows): the
        // reason, where the arrival would be.
        cells.insert(cells.end(), {std::get<std::string>(*history), none, none, none, none});
    } else if (!h) {
        cells.insert(cells.end(), {none, none, none, none, none});
    } else if (h->arrival_s && h->clear_s) {
        cells.insert(cells.end(),
                     {when(clock, *h->arrival_s), when(clock, h->peak_s), peak_text(h->peak_mg_l),
                      when(clock, *h->clear_s), time_words(*h->clear_s - *h->arrival_s)});
    } else {
        // Inside the reach all the same when the stream-order rule carried
        // the reach on past the point where the peak fell below the value.
        cells.insert(cells.end(),
                     {h->in_extension ? "not above the toxicity value; inside the reach, which "
                                        "the stream-order rule carries on to the first confluence"
                                      : "not above the toxicity value",
                      when(clock, h->peak_s), peak_text(h->peak_mg_l), none, none});
    }
    if (with_range && !extremes) {
        cells.insert(cells.end(), {none, none, none, none, none});
    } else if (with_range) {
        const PointExtremes& e = *extremes;
        const bool never = !(e.reached_share > 0);
        cells.insert(cells.end(),
                     {never ? "not above the toxicity value" : when(clock, e.arrival_p5_s),
                      never ? none : when(clock, e.arrival_p50_s),
                      never ? none : when(clock, e.clear_p95_s), peak_text(e.peak_p95_mg_l),
                      text::whole(100 * e.reached_share) + " %"});
    }
    if (!with_field) return cells;
    if (!h || !h->field) {
        cells.insert(cells.end(), {none, none, none});
        return cells;
    }
    const FieldPoint& f = *h->field;
    std::string peak = peak_text(f.peak_mg_l);
    if (f.capped) peak += ", capped at the initial concentration";
    if (f.extrapolated) peak += ", extrapolated";
    cells.insert(cells.end(), {peak, when(clock, f.leading_edge_s), time_words(f.passage_s)});
    return cells;
}

std::optional<PointExtremes> extremes_at(const RangeData& range, double x_ft) {
    for (const PointExtremes& e : range.points)
        // The range's points went to the model in metres: the same distance
        // may come back a rounding away.
        if (std::fabs(e.x_ft - x_ft) <= 1e-9 * std::max(1.0, x_ft)) return e;
    return std::nullopt;
}

} // namespace solmet::app
