#pragma once
// Peak concentration along the stream: how high the retardant gets at each
// distance below the drop, on logarithmic axes, with the toxicity value as a
// line, the affected reach shaded, the confluences marked with the order they
// enter, and the point of interest; beside the model's curve, the field
// relation's peak (Jobson 1996), dashed, dotted where it is extrapolated and
// dash-dotted where it is capped at the initial concentration. A click on the
// plot picks a distance.

#include "plot_data.hpp"
#include "plot_render.hpp"

#include <optional>
#include <utility>
#include <vector>

class QwtPlotCurve;
class QwtPlotMarker;
class QwtPlotTextLabel;
class QwtPlotZoneItem;
class QwtPlotPicker;

namespace solmet::app {

class ProfilePlot : public ExportablePlot {
    Q_OBJECT
  public:
    explicit ProfilePlot(QWidget* parent = nullptr);

    // Shows `profile`, replacing what was shown. Points with a distance or a
    // peak that is not positive and finite cannot sit on logarithmic axes and
    // are left out of the curve.
    void setProfile(const ProfileData& profile);
    // Back to the empty plot with its hint.
    void clear();
    bool isEmpty() const { return empty; }
    const ProfileData& profile() const { return data; }
    // Points on the curve (those of the profile that the axes can show).
    int curvePoints() const;
    // Marks the point of interest (ft), or removes the mark.
    void setPointMark(std::optional<double> distance_ft);
    std::optional<double> pointMark() const { return point; }
    // The shaded stretches (ft): the affected reach above the toxicity value,
    // and the extension to the end of the starting order, hatched; nullopt
    // for one not shown.
    std::optional<std::pair<double, double>> reachShading() const;
    std::optional<std::pair<double, double>> extensionShading() const;

    // A stretch of the field relation's curve drawn in one way: within the
    // tracer data (dashed), extrapolated beyond it (dotted) or capped at the
    // initial concentration (dash-dotted). Consecutive stretches share their
    // boundary point, so that the curve is unbroken.
    enum class FieldKind { within, extrapolated, capped };
    struct FieldStretch {
        FieldKind kind;
        double from_ft, to_ft;
    };
    const std::vector<FieldStretch>& fieldStretches() const { return field_stretches; }
    // The field curve's label, empty when no field curve is shown.
    QString fieldLabel() const;

  signals:
    // The user clicked the plot at this distance downstream (ft, > 0). Only
    // while a profile is shown.
    void pointPicked(double distance_ft);

  private:
    void removeMarks();
    // A logarithmic axis from lo to hi with a labelled tick in every decade,
    // or at 1, 2 and 5 of each where the span is shorter (log_ticks).
    void setLogAxis(int axis, double lo, double hi);

    ProfileData data;
    bool empty = true;
    std::optional<double> point;
    QwtPlotCurve* curve;
    QwtPlotMarker* Ct_line;
    QwtPlotMarker* reach_end;
    QwtPlotMarker* point_line;
    QwtPlotZoneItem* reach_zone;
    QwtPlotZoneItem* extension_zone;
    QwtPlotTextLabel* hint;
    QwtPlotPicker* picker;
    std::vector<QwtPlotMarker*> confluence_marks;
    std::vector<QwtPlotCurve*> field_curves;
    std::vector<FieldStretch> field_stretches;
    QwtPlotMarker* field_label;
    // Draws profile.field, widening [x_lo, x_hi] x [y_lo, y_hi] to hold it.
    void showField(const FieldCurve& field, double& x_lo, double& x_hi, double& y_lo, double& y_hi);
};

} // namespace solmet::app
