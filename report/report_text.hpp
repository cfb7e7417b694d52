#pragma once
// The words of the results panel (panel_words.hpp) as Qt's texts, for the
// panel and the report: the labelled lines of a calculation's figures, of
// the point of interest and of an uncertainty range, and the form's label of
// each input. The panel shows these lines and the report prints them, so the
// two never say different things.

#include "panel_words.hpp"
#include "plot_data.hpp"
#include "range_data.hpp"
#include "uncertainty_range.hpp"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <vector>

namespace solmet::app {

// One line: the panel's widget for the value, the label (no colon) and the
// value. An empty value is a line that is not shown.
struct TextLine {
    QString name;
    QString label;
    QString value;
};

// UTF-8 texts as Qt's.
QStringList qt_texts(const std::vector<std::string>& texts);

// The form's label of a case-file input key, with its unit in parentheses
// ("width_ft" -> "Stream Width (feet)"); the key itself for an unknown one.
QString input_label(const std::string& key);

// A time since the drop or a duration t_s (s, >= 0) for people, in the unit
// its size reads best in, with the unit written (text::duration).
QString time_text(double t_s);

// The figures of one calculation: the affected reach in feet, miles and
// kilometres, the longest exposure, the starting order, the orders of the
// reach and where the peak falls below the toxicity value, the dispersion
// coefficient, the initial concentration and the misapplication length.
QList<TextLine> figure_lines(const RunFigures& f);

// The point of interest: where it is, arrival above the toxicity value, peak
// and clear times, peak concentration and how long it stays above. Ct_mg_l is
// used when the history carries no toxicity value of its own.
QList<TextLine> point_lines(const HistoryData& h, double Ct_mg_l);

// The inputs a range varied, "Stream Width (feet) 8.0 to 12.0; ...", or
// that none did.
QString varied_text(const RangeData& r);
// "200 samples, seed 20260615: 198 ran, 2 failed".
QString samples_text(const RangeData& r);
// A failed group: "2 × NetworkRangeError: ...".
QString failure_text(const RangeFailure& f);

// The range for a report: what was varied over which low..high, the samples
// and the seed, the percentiles of both results and the failures.
QList<TextLine> range_lines(const RangeData& r);

} // namespace solmet::app
