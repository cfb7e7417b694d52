// The profile plot: one curve of peaks, markers for the toxicity value, the
// confluences, the end of the affected reach and the point of interest, and
// the field relation's peaks in stretches drawn by how far it can be trusted.

#include "ProfilePlot.hpp"

#include "log_ticks.hpp"
#include "plot_style.hpp"
#include "readable.hpp"

#include <QPen>

#include <qwt_picker_machine.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_marker.h>
#include <qwt_plot_picker.h>
#include <qwt_plot_textlabel.h>
#include <qwt_plot_zoneitem.h>
#include <qwt_scale_engine.h>
#include <qwt_text.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace solmet::app {

namespace {

using namespace plot_style;
const QColor& point_colour = marker_colour;

using FieldKind = ProfilePlot::FieldKind;

// Capped takes precedence: a point flagged both capped and extrapolated counts as capped. The
// index must lie inside both flag arrays, which showField ensures by stopping at the shortest one.
FieldKind field_kind(const FieldCurve& f, std::size_t i) {
    if (f.capped[i]) return FieldKind::capped;
    return f.extrapolated[i] ? FieldKind::extrapolated : FieldKind::within;
}

Qt::PenStyle field_pen(FieldKind kind) {
    switch (kind) {
    case FieldKind::capped:
        return Qt::DashDotLine;
    case FieldKind::extrapolated:
        return Qt::DotLine;
    case FieldKind::within:
        break;
    }
    return Qt::DashLine;
}

QString feet(double x_ft) {
    return QString::fromStdString(solmet::text::significant(x_ft, 3)) + QStringLiteral(" ft");
}

} // namespace

// Creates the fixed items once; later calls only move, relabel, show or hide them. The ones built
// per profile, confluence marks and field curves, are made in setProfile and showField instead.
ProfilePlot::ProfilePlot(QWidget* parent)
    : ExportablePlot(parent), curve(new QwtPlotCurve), Ct_line(new QwtPlotMarker),
      reach_end(new QwtPlotMarker), point_line(new QwtPlotMarker), reach_zone(new QwtPlotZoneItem),
      extension_zone(new QwtPlotZoneItem), hint(new QwtPlotTextLabel),
      field_label(new QwtPlotMarker) {
    setObjectName(QStringLiteral("profilePlot"));
    QwtText heading(QStringLiteral("Peak concentration along the stream"));
    QFont font = heading.font();
    font.setPointSizeF(10);
    font.setBold(true);
    heading.setFont(font);
    setTitle(heading);
    setAxisTitle(xBottom, axisText(QStringLiteral("Distance downstream of the drop (feet)")));
    setAxisTitle(yLeft, axisText(QStringLiteral("Peak concentration (mg/L)")));
    // The engines supply the logarithmic mapping, while setLogAxis normally supplies the ticks.
    // Limits passed to either axis must therefore be positive.
    setAxisScaleEngine(xBottom, new QwtLogScaleEngine);
    setAxisScaleEngine(yLeft, new QwtLogScaleEngine);

    auto* grid = new QwtPlotGrid;
    grid->setMajorPen(QColor(220, 220, 220), 0, Qt::SolidLine);
    grid->attach(this);

    reach_zone->setOrientation(Qt::Vertical);
    reach_zone->setBrush(QColor(230, 90, 60, 45));
    reach_zone->setPen(QPen(Qt::NoPen));
    // Items with a higher Z are painted later. The shading lies at the bottom, then come
    // confluences (12), the reach end (14), the toxicity line (15), the point of interest (16),
    // the field label (17), the field curves (19) and the model's curve on top (20).
    reach_zone->setZ(1);
    // The stretch a reach is extended over past the point where the peak fell
    // below the toxicity value: the same colour, hatched.
    extension_zone->setOrientation(Qt::Vertical);
    extension_zone->setBrush(QBrush(QColor(230, 90, 60, 110), Qt::BDiagPattern));
    extension_zone->setPen(QPen(Qt::NoPen));
    extension_zone->setZ(1);

    curve->setPen(curve_colour, 2);
    curve->setRenderHint(QwtPlotItem::RenderAntialiased);
    curve->setZ(20);

    Ct_line->setLineStyle(QwtPlotMarker::HLine);
    Ct_line->setLinePen(toxicity_colour, 1.5, Qt::DashLine);
    // On the left, where the curve is high above it and no vertical line ends.
    Ct_line->setLabelAlignment(Qt::AlignLeft | Qt::AlignTop);
    Ct_line->setSpacing(8);
    Ct_line->setZ(15);

    reach_end->setLineStyle(QwtPlotMarker::VLine);
    reach_end->setLinePen(toxicity_colour, 1, Qt::SolidLine);
    reach_end->setLabelOrientation(Qt::Vertical);
    reach_end->setLabelAlignment(Qt::AlignLeft | Qt::AlignTop);
    reach_end->setZ(14);

    point_line->setLineStyle(QwtPlotMarker::VLine);
    point_line->setLinePen(point_colour, 1.5, Qt::SolidLine);
    point_line->setLabelOrientation(Qt::Vertical);
    point_line->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    point_line->setZ(16);

    // At the field curve's last point, above it and to its left.
    field_label->setLineStyle(QwtPlotMarker::NoLine);
    field_label->setLabelAlignment(Qt::AlignLeft | Qt::AlignTop);
    field_label->setZ(17);

    QwtText hint_text(QStringLiteral("Compute Length to see the peak\nconcentration along "
                                     "the stream.\nA click on the plot then\nchooses a point "
                                     "of interest."));
    hint_text.setColor(Qt::darkGray);
    hint->setText(hint_text);

    picker =
        new QwtPlotPicker(xBottom, yLeft, QwtPicker::NoRubberBand, QwtPicker::AlwaysOff, canvas());
    // This machine selects a point with a single click, without dragging.
    picker->setStateMachine(new QwtPickerClickPointMachine);
    connect(picker, qOverload<const QPointF&>(&QwtPlotPicker::selected), this,
            [this](const QPointF& at) {
                // The axes have a range even while the plot is empty, so a click there must be
                // dropped explicitly. The handler only emits the distance; the mark does not move
                // until setPointMark is called.
                if (!empty && std::isfinite(at.x()) && at.x() > 0) emit pointPicked(at.x());
            });
    canvas()->setCursor(Qt::CrossCursor);

    for (QwtPlotItem* item : std::initializer_list<QwtPlotItem*>{
             curve, Ct_line, reach_end, point_line, reach_zone, extension_zone, hint, field_label})
        item->attach(this);
    // Runs last because it touches the items made above: it hides the markers, shows the hint and
    // gives both axes a valid positive range.
    clear();
}

// Visibility is what tells whether there is a reach. A hidden zone still holds the interval of an
// earlier profile, so it must not be read without this test.
std::optional<std::pair<double, double>> ProfilePlot::reachShading() const {
    if (!reach_zone->isVisible()) return std::nullopt;
    return std::pair{reach_zone->interval().minValue(), reach_zone->interval().maxValue()};
}

std::optional<std::pair<double, double>> ProfilePlot::extensionShading() const {
    if (!extension_zone->isVisible()) return std::nullopt;
    return std::pair{extension_zone->interval().minValue(), extension_zone->interval().maxValue()};
}

int ProfilePlot::curvePoints() const {
    return static_cast<int>(curve->dataSize());
}

// Brings the plot to a state with nothing shown, the hint included, from which clear and
// setProfile each turn on what they need. It leaves data, point and the curve's samples to the
// caller.
void ProfilePlot::removeMarks() {
    // The fixed items stay attached, so that the plot owns and deletes them;
    // they are only hidden.
    for (QwtPlotItem* item : std::initializer_list<QwtPlotItem*>{
             curve, Ct_line, reach_end, point_line, reach_zone, extension_zone, hint, field_label})
        item->setVisible(false);
    // The number of these marks varies with the profile, so they are deleted rather than hidden.
    // The vectors must be emptied along with them, or the next call would delete the same pointers
    // again.
    for (QwtPlotMarker* mark : confluence_marks)
        delete mark; // attached marks detach themselves
    confluence_marks.clear();
    for (QwtPlotCurve* c : field_curves)
        delete c;
    field_curves.clear();
    field_stretches.clear();
}

void ProfilePlot::clear() {
    removeMarks();
    data = ProfileData{};
    empty = true;
    point.reset();
    curve->setSamples(QVector<QPointF>{});
    hint->setVisible(true);
    setLogAxis(xBottom, 10, 1e5);
    setLogAxis(yLeft, 0.1, 1000);
    replot();
}

// Works in one pass from data to axes: hide the old marks, then place each item while widening the
// x and y limits to hold it, and set the axes last, when the limits are final.
void ProfilePlot::setProfile(const ProfileData& profile) {
    removeMarks();
    data = profile;
    empty = false;
    // A new profile drops the point of interest, so a caller that wants it kept must call
    // setPointMark afterwards.
    point.reset();

    QVector<QPointF> samples;
    // The lower limits start at infinity so that the first usable value replaces them; if still
    // infinite at the end, they show that nothing set them.
    double x_lo = std::numeric_limits<double>::infinity(), x_hi = 0;
    double y_lo = std::numeric_limits<double>::infinity(), y_hi = 0;
    // Arrays of unequal length are read only as far as the shorter one.
    const std::size_t n = std::min(profile.distances_ft.size(), profile.peaks_mg_l.size());
    for (std::size_t i = 0; i < n; ++i) {
        const double x = profile.distances_ft[i], y = profile.peaks_mg_l[i];
        if (!(std::isfinite(x) && x > 0 && std::isfinite(y) && y > 0)) continue;
        samples.append(QPointF(x, y));
        x_lo = std::min(x_lo, x);
        x_hi = std::max(x_hi, x);
        y_lo = std::min(y_lo, y);
        y_hi = std::max(y_hi, y);
    }
    curve->setSamples(samples);
    curve->setVisible(true);

    const double Ct = profile.Ct_mg_l;
    const bool Ct_shown = std::isfinite(Ct) && Ct > 0;
    if (Ct_shown) {
        // The limits take in the toxicity value so that its line stays on the plot even when the
        // whole curve lies above or below it.
        y_lo = std::min(y_lo, Ct);
        y_hi = std::max(y_hi, Ct);
        Ct_line->setYValue(Ct);
        Ct_line->setLabel(
            labelText(QStringLiteral("toxicity value %1")
                          .arg(QString::fromStdString(solmet::text::concentration(Ct))),
                      toxicity_colour));
        Ct_line->setVisible(true);
    }
    if (std::isfinite(profile.reach_ft) && profile.reach_ft > 0) {
        x_hi = std::max(x_hi, profile.reach_ft);
        // The reach counts as extended only if the crossing lies strictly before its end. With a
        // crossing at 3000 ft and a reach of 5000 ft, plain shading ends at 3000 and hatching
        // covers 3000 to 5000; without a usable crossing, plain shading covers the whole reach.
        const bool extended = profile.crossing_ft && std::isfinite(*profile.crossing_ft) &&
                              *profile.crossing_ft > 0 && *profile.crossing_ft < profile.reach_ft;
        const double above_to = extended ? *profile.crossing_ft : profile.reach_ft;
        // A logarithmic axis has no zero to start from, so the shading begins at a tenth of the
        // smaller distance. For a curve from 100 ft and a reach of 2000 ft that is 10 ft, left of
        // an axis starting at 100 / 1.2, about 83 ft.
        reach_zone->setInterval(std::min(x_lo, above_to) / 10, above_to);
        reach_zone->setVisible(true);
        if (extended) {
            extension_zone->setInterval(above_to, profile.reach_ft);
            extension_zone->setVisible(true);
        }
        reach_end->setXValue(profile.reach_ft);
        reach_end->setLabel(labelText(
            QStringLiteral("affected reach %1").arg(feet(profile.reach_ft)), toxicity_colour));
        reach_end->setVisible(true);
    }
    for (const Confluence& c : profile.confluences) {
        if (!(std::isfinite(c.distance_ft) && c.distance_ft > 0)) continue;
        auto* mark = new QwtPlotMarker;
        mark->setLineStyle(QwtPlotMarker::VLine);
        mark->setLinePen(QColor(110, 110, 110), 1, Qt::DotLine);
        mark->setXValue(c.distance_ft);
        mark->setLabel(labelText(QStringLiteral("order %1").arg(c.order), QColor(80, 80, 80)));
        mark->setLabelOrientation(Qt::Vertical);
        mark->setLabelAlignment(Qt::AlignRight | Qt::AlignTop);
        mark->setZ(12);
        mark->attach(this);
        // Remembered so that removeMarks can delete it when the next profile arrives.
        confluence_marks.push_back(mark);
        x_lo = std::min(x_lo, c.distance_ft);
        x_hi = std::max(x_hi, c.distance_ft);
    }

    // Has to come before the fallbacks below: the field curve may be the only thing that gives the
    // axes finite limits.
    if (profile.field) showField(*profile.field, x_lo, x_hi, y_lo, y_hi);

    // Still infinite means that no curve point, confluence or field point set it; the range is
    // then the one clear uses. The height is tested separately, since the toxicity value alone can
    // set it.
    if (!std::isfinite(x_lo)) x_lo = 10, x_hi = 1e5;
    if (!std::isfinite(y_lo)) y_lo = 0.1, y_hi = 1000;
    // A little room at both ends so that the curve's ends and the labels show.
    setLogAxis(xBottom, x_lo / 1.2, x_hi * 1.5);
    setLogAxis(yLeft, y_lo / 3, y_hi * 3);
    replot();
}

// The hidden label keeps its old text, so visibility decides whether there is one to report.
QString ProfilePlot::fieldLabel() const {
    return field_label->isVisible() ? field_label->label().text() : QString();
}

// Cuts the field curve into runs of one kind, because a curve item has a single pen, and draws
// each run as its own item. Points within at 10 and 20 ft followed by extrapolated ones at 30 and
// 40 give a dashed stretch from 10 to 20 and a dotted one from 20 to 40.
void ProfilePlot::showField(const FieldCurve& f, double& x_lo, double& x_hi, double& y_lo,
                            double& y_hi) {
    const std::size_t n = std::min(
        {f.distances_ft.size(), f.peaks_mg_l.size(), f.extrapolated.size(), f.capped.size()});
    QVector<QPointF> run;
    // This starting kind is never compared with a point: the run is empty at the first usable one,
    // which then sets the kind.
    FieldKind kind = FieldKind::within;
    bool extrapolated = false, capped = false;
    // Draws the collected run in the current kind, so it must be called before kind is changed. A
    // run of one point has no line to draw and is left out of both lists.
    const auto draw = [&] {
        if (run.size() < 2) return;
        auto* c = new QwtPlotCurve;
        c->setPen(field_colour, 2, field_pen(kind));
        c->setRenderHint(QwtPlotItem::RenderAntialiased);
        c->setSamples(run);
        c->setZ(19);
        c->attach(this);
        field_curves.push_back(c);
        field_stretches.push_back({kind, run.first().x(), run.last().x()});
    };
    for (std::size_t i = 0; i < n; ++i) {
        const double x = f.distances_ft[i], y = f.peaks_mg_l[i];
        if (!(std::isfinite(x) && x > 0 && std::isfinite(y) && y > 0)) continue;
        const FieldKind k = field_kind(f, i);
        if (!run.isEmpty() && k != kind) {
            draw();
            // The next stretch begins where this one ends: one unbroken curve.
            const QPointF last = run.last();
            run = {last};
        }
        kind = k;
        extrapolated = extrapolated || k == FieldKind::extrapolated;
        capped = capped || k == FieldKind::capped;
        run.append(QPointF(x, y));
        x_lo = std::min(x_lo, x);
        x_hi = std::max(x_hi, x);
        y_lo = std::min(y_lo, y);
        y_hi = std::max(y_hi, y);
    }
    // The loop draws a run only when the kind changes, so the last one is still waiting here.
    draw();
    // With nothing drawn there is no end point to hold the label, which stays hidden as
    // removeMarks left it.
    if (field_curves.empty()) return;
    QString text = QStringLiteral("Field data (Jobson 1996)");
    if (extrapolated) text += QStringLiteral("; dotted: extrapolated");
    if (capped) text += QStringLiteral("; dash-dot: capped at C0");
    const QPointF end = field_curves.back()->sample(field_curves.back()->dataSize() - 1);
    field_label->setValue(end);
    field_label->setLabel(labelText(text, field_colour));
    field_label->setVisible(true);
}

// Expects 0 < lo < hi. When log_ticks offers no major ticks, the axis's own scale engine chooses
// them.
void ProfilePlot::setLogAxis(int axis, double lo, double hi) {
    const LogTicks ticks = log_ticks(lo, hi);
    if (ticks.major.empty()) {
        setAxisScale(axis, lo, hi);
        return;
    }
    // One list for each tick type, indexed by Qwt's enum; the medium ticks stay empty.
    QList<double> ticks_of[QwtScaleDiv::NTickTypes];
    ticks_of[QwtScaleDiv::MajorTick] = QList<double>(ticks.major.begin(), ticks.major.end());
    ticks_of[QwtScaleDiv::MinorTick] = QList<double>(ticks.minor.begin(), ticks.minor.end());
    setAxisScaleDiv(axis, QwtScaleDiv(lo, hi, ticks_of));
}

// The distance is stored even if it cannot be drawn, so pointMark returns it while the line stays
// hidden. The line is hidden first, so that an absent, non-finite or non-positive distance, or an
// empty plot, leaves no earlier mark behind.
void ProfilePlot::setPointMark(std::optional<double> distance_ft) {
    point = distance_ft;
    point_line->setVisible(false);
    if (point && std::isfinite(*point) && *point > 0 && !empty) {
        point_line->setXValue(*point);
        point_line->setLabel(
            labelText(QStringLiteral("point of interest %1").arg(feet(*point)), point_colour));
        point_line->setVisible(true);
    }
    replot();
}

} // namespace solmet::app
