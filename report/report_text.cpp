#include "report_text.hpp"

#include "field_text.hpp"
#include "form_keys.hpp"
#include "readable.hpp"
#include "spill_driver.hpp"

#include <array>
#include <cmath>
#include <utility>

namespace solmet::app {

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

QString lengthText(double ft) {
    return QStringLiteral("%1 ft, %2").arg(qs(text::whole(ft)), qs(text::miles_km(ft)));
}

std::array<double, 5> spreadValues(const RangeSpread& s) {
    return {s.p5, s.p50, s.p95, s.min, s.max};
}

} // namespace

QString input_label(const std::string& key) {
    return qs(form::label(key));
}

QString time_text(double t_s) {
    return qs(text::duration(t_s));
}

namespace {

// The orders the plume entered above the toxicity value and, when a confluence
// ended the reach, where its dilution took the peak to the toxicity value or
// below.
QString orders_text(const RunFigures& f, const QStringList& crossed) {
    QString text = crossed.isEmpty() ? QStringLiteral("none") : crossed.join(QStringLiteral(", "));
    if (f.fell_below && f.crossing_ft) {
        text += QStringLiteral("; the reach is extended to the confluence with order %1, %2 ft")
                    .arg(f.fell_below->order)
                    .arg(qs(text::whole(f.fell_below->distance_ft)));
    } else if (f.fell_below) {
        text += QStringLiteral("; the peak falls below the toxicity value at the confluence with "
                               "order %1, %2 ft")
                    .arg(f.fell_below->order)
                    .arg(qs(text::whole(f.fell_below->distance_ft)));
    } else if (crossed.isEmpty()) {
        text += QStringLiteral(" (the reach ends in the starting order)");
    }
    return text;
}

// The affected reach; when it was extended to the end of the starting order
// past the point where the peak fell below the toxicity value, both.
QString reach_text(const RunFigures& f) {
    if (!f.crossing_ft) return lengthText(f.reach_ft);
    return QStringLiteral("%1, extended to the end of the starting stream order; the peak falls "
                          "below the toxicity value at %2 ft")
        .arg(lengthText(f.reach_ft), qs(text::whole(*f.crossing_ft)));
}

} // namespace

QList<TextLine> figure_lines(const RunFigures& f) {
    QStringList crossed;
    for (int order : f.orders_crossed)
        crossed << QString::number(order);
    return {
        {QStringLiteral("label_reachMilesKm"), QStringLiteral("Affected reach"), reach_text(f)},
        {QStringLiteral("label_exposureHoursMinutes"), QStringLiteral("Longest exposure"),
         time_text(f.exposure_s)},
        {QStringLiteral("label_startingOrder"), QStringLiteral("Starting stream order"),
         QString::number(f.starting_order)},
        {QStringLiteral("label_ordersCrossed"),
         QStringLiteral("Orders entered above the toxicity value"), orders_text(f, crossed)},
        {QStringLiteral("label_dispersion"), QStringLiteral("Dispersion coefficient"),
         qs(text::significant(f.K_m2_s, 3)) + QStringLiteral(" m\u00b2/s")},
        {QStringLiteral("label_initialConcentration"), QStringLiteral("Initial concentration"),
         qs(text::concentration(f.C0_mg_l))},
        {QStringLiteral("label_misapplicationLength"), QStringLiteral("Misapplication length"),
         QStringLiteral("%1 ft, the drop's longest dimension, assumed to lie along the stream")
             .arg(qs(text::significant(f.Ls_ft, 3)))},
    };
}

QList<TextLine> point_lines(const HistoryData& h, double Ct_mg_l) {
    const bool reached = h.arrival_s && h.clear_s;
    const double Ct = h.Ct_mg_l > 0 ? h.Ct_mg_l : Ct_mg_l;
    return {
        {QStringLiteral("label_pointWhere"), QStringLiteral("Point of interest"),
         QStringLiteral("%1 ft downstream of the drop, stream order %2")
             .arg(qs(text::whole(h.distance_ft)))
             .arg(h.order)},
        {QStringLiteral("label_arrival"), QStringLiteral("Arrival above the toxicity value"),
         reached ? time_text(*h.arrival_s) : QStringLiteral("-")},
        {QStringLiteral("label_peakTime"), QStringLiteral("Peak"), time_text(h.peak_s)},
        {QStringLiteral("label_clearTime"), QStringLiteral("Clear again"),
         reached ? time_text(*h.clear_s) : QStringLiteral("-")},
        {QStringLiteral("label_peakConcentration"), QStringLiteral("Peak concentration"),
         QStringLiteral("%1, %2").arg(qs(text::concentration(h.peak_mg_l)),
                                      qs(text::multiple_of_toxicity(h.peak_mg_l, Ct)))},
        {QStringLiteral("label_pointNote"), QString(),
         reached ? QStringLiteral("Above the toxicity value for %1.")
                       .arg(time_text(*h.clear_s - *h.arrival_s))
                 : QStringLiteral("never reaches the toxicity value")},
    };
}

QString varied_text(const RangeData& r) {
    if (r.varied.empty()) return QStringLiteral("none: every input as on the form");
    QStringList parts;
    for (const VariedInput& v : r.varied)
        parts << QStringLiteral("%1 %2 to %3%4")
                     .arg(qs(v.label), qs(text::shortest(v.low)), qs(text::shortest(v.high)),
                          v.log_uniform ? QStringLiteral(" (even in log)") : QString());
    return parts.join(QStringLiteral("; ")) + QStringLiteral("; every other input as on the form");
}

QString samples_text(const RangeData& r) {
    return QStringLiteral("%1 samples, seed %2: %3 ran, %4 failed")
        .arg(r.samples)
        .arg(r.seed)
        .arg(r.ran)
        .arg(r.failed);
}

QString failure_text(const RangeFailure& f) {
    return QStringLiteral("%1 × %2: %3").arg(f.count).arg(qs(f.kind), qs(f.message));
}

QList<TextLine> range_lines(const RangeData& r) {
    QList<TextLine> lines{
        {QStringLiteral("varied"), QStringLiteral("Inputs varied"), varied_text(r)},
        {QStringLiteral("samples"), QStringLiteral("Samples"),
         QStringLiteral("%1, seed %2 (Latin hypercube)").arg(r.samples).arg(r.seed)}};
    const char* const names[5] = {"5th percentile", "median", "95th percentile", "minimum",
                                  "maximum"};
    const auto reach = spreadValues(r.reach_ft);
    const auto exposure = spreadValues(r.exposure_s);
    for (int c = 0; c < 5; ++c) {
        lines.append({QStringLiteral("reach"),
                      QStringLiteral("Affected reach, %1").arg(QLatin1String(names[c])),
                      std::isfinite(reach[c]) ? lengthText(reach[c]) : QStringLiteral("-")});
    }
    for (int c = 0; c < 5; ++c) {
        lines.append({QStringLiteral("exposure"),
                      QStringLiteral("Longest exposure, %1").arg(QLatin1String(names[c])),
                      std::isfinite(exposure[c]) ? time_text(exposure[c]) : QStringLiteral("-")});
    }
    QString failed = QString::number(r.failed);
    for (const RangeFailure& f : r.failures)
        failed += QStringLiteral("; ") + failure_text(f);
    lines.append({QStringLiteral("failed"), QStringLiteral("Failed samples"), failed});
    return lines;
}

RangeData range_data(const RangeResult& result, const RangeInputs& in, std::uint64_t seed) {
    RangeData d;
    for (const NamedRange& n : ranged_inputs(in)) {
        if (!n.range.spans()) continue;
        d.varied.push_back({n.name, input_label(n.name).toStdString(), n.range.low, n.range.high,
                            samples_log_uniform(n.range)});
    }
    d.seed = seed;
    d.samples = result.samples;
    d.ran = result.ran;
    d.failed = result.failed;
    const auto spread = [](const Spread& s) {
        return RangeSpread{s.p5, s.p50, s.p95, s.min, s.max};
    };
    d.reach_ft = spread(result.reach_ft);
    d.exposure_s = spread(result.exposure_s);
    for (const FailureGroup& f : result.failures)
        d.failures.push_back({f.kind, f.message, f.count});
    for (const SampleOutcome& o : result.outcomes) {
        if (!o.ran) continue;
        d.reach_samples_ft.push_back(o.reach_ft);
        d.exposure_samples_s.push_back(o.exposure_s);
    }
    // The model's metres and mg/m^3 in the panel's feet and mg/L.
    for (const PointSpread& p : result.points)
        d.points.push_back({p.x / ft2m, p.arrival_p5, p.arrival_p50, p.clear_p95,
                            p.C_peak_p95 * l2m3, p.reached_share});
    return d;
}

} // namespace solmet::app
