// The table of points of interest in words: the panel's cells and the
// report's rows come from here alone.

#include "point_table.hpp"

#include "field_text.hpp"
#include "point_distance.hpp"
#include "readable.hpp"
#include "report_text.hpp"

#include <algorithm>
#include <cmath>

namespace solmet::app {

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// A time since the drop on the table's clock.
QString when(const TableClock& clock, double t_s) {
    if (!std::isfinite(t_s) || t_s < 0) return QStringLiteral("-");
    return clock ? qs(text::clock_text(*clock, t_s)) : time_text(t_s);
}

QString peak_text(double C_mg_l) {
    if (!std::isfinite(C_mg_l) || C_mg_l < 0) return QStringLiteral("-");
    return qs(text::significant(C_mg_l, 3));
}

} // namespace

std::variant<double, QString> point_distance_ft(const QString& typed) {
    const text::PointDistance read = text::parse_point_distance(typed.toStdString(), "Distance");
    if (read.feet) return *read.feet;
    return qs(read.refusal->message);
}

QStringList point_headers(const TableClock& clock, bool with_range) {
    const QString times =
        clock ? QStringLiteral("clock, %1").arg(qs(clock->zone)) : QStringLiteral("after the drop");
    QStringList headers{QStringLiteral("Name"),
                        QStringLiteral("Distance"),
                        QStringLiteral("Arrival (%1)").arg(times),
                        QStringLiteral("Peak time (%1)").arg(times),
                        QStringLiteral("Peak (mg/L)"),
                        QStringLiteral("Clear (%1)").arg(times),
                        QStringLiteral("Duration above")};
    if (with_range)
        headers << QStringLiteral("Earliest arrival (5 %, %1)").arg(times)
                << QStringLiteral("Median arrival (%1)").arg(times)
                << QStringLiteral("Latest clear (95 %, %1)").arg(times)
                << QStringLiteral("Highest peak (95 %, mg/L)")
                << QStringLiteral("Reached (share of samples)");
    return headers;
}

QString point_times_note(const TableClock& clock) {
    if (clock)
        return QStringLiteral("Clock times in %1, from the drop at %2.")
            .arg(qs(clock->zone), qs(text::clock_text(*clock, 0)));
    return QStringLiteral("Times after the drop (the incident details give no date and time of "
                          "the drop as 2026-08-14 13:20).");
}

QStringList point_cells(const QString& name, const QString& at,
                        const std::optional<PointHistory>& history,
                        const std::optional<PointExtremes>& extremes, const TableClock& clock,
                        bool with_range) {
    const QString none = QStringLiteral("-");
    QStringList cells{name, at};
    const HistoryData* h = history ? std::get_if<HistoryData>(&*history) : nullptr;
    if (history && !h) {
        // The model refused the point (beyond the stream it knows): the
        // reason, where the arrival would be.
        cells << qs(std::get<std::string>(*history)) << none << none << none << none;
    } else if (!h) {
        cells << none << none << none << none << none;
    } else if (h->arrival_s && h->clear_s) {
        cells << when(clock, *h->arrival_s) << when(clock, h->peak_s) << peak_text(h->peak_mg_l)
              << when(clock, *h->clear_s) << time_text(*h->clear_s - *h->arrival_s);
    } else {
        cells << QStringLiteral("not above the toxicity value") << when(clock, h->peak_s)
              << peak_text(h->peak_mg_l) << none << none;
    }
    if (!with_range) return cells;
    if (!extremes) {
        cells << none << none << none << none << none;
        return cells;
    }
    const PointExtremes& e = *extremes;
    const bool never = !(e.reached_share > 0);
    cells << (never ? QStringLiteral("not above the toxicity value") : when(clock, e.arrival_p5_s))
          << (never ? none : when(clock, e.arrival_p50_s))
          << (never ? none : when(clock, e.clear_p95_s)) << peak_text(e.peak_p95_mg_l)
          << QStringLiteral("%1 %").arg(qs(text::whole(100 * e.reached_share)));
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
