#pragma once
// The case as labelled lines, for the report and for Copy Results: each input
// and result under the form's own label text, which carries its unit
// ("Stream Width (feet)"), and the readable figures of the results panel.

#include "CaseReport.hpp"

#include <QList>
#include <QString>

#include <utility>

class Ui_MainWindow;
class QWidget;

namespace solmet::app {

// The shape, the chosen shape's dimensions, the product, the application rate
// and mix ratio, the stream and the toxicity value, as shown.
QList<ReportLine> input_lines(const Ui_MainWindow& ui);
// Area, load, discharge, exposure time and reach length, as shown.
QList<ReportLine> result_lines(const Ui_MainWindow& ui);

// The rows of a group of label and text pairs laid out by a form layout (the
// results panel's figures and its point of interest): label text without its
// colon, and the text beside it. A row of one widget has an empty label;
// rows with no text are left out.
QList<ReportLine> form_rows(const QWidget* group);

// A label text split into its name and the unit in its last parentheses:
// "Stream Width (feet)" -> {"Stream Width", "feet"};
// "Toxicity Value (mg / L)*" -> {"Toxicity Value*", "mg / L"}; no parentheses:
// the whole text and no unit.
std::pair<QString, QString> label_and_unit(const QString& label);

// One "label<TAB>value<TAB>unit" line per line, each ending in a line feed.
// Tabs and line breaks inside a text become blanks, so that a spreadsheet
// keeps one row per line and three columns.
QString tab_separated(const QList<ReportLine>& lines);

} // namespace solmet::app
