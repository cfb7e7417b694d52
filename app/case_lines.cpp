#include "case_lines.hpp"

#include "ui_GUI_layout.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

namespace solmet::app {

namespace {

ReportLine line(const QLabel* label, const QLineEdit* field) {
    return {label->text(), field->text()};
}

QString oneCell(QString text) {
    static const QRegularExpression breaks(QStringLiteral("[\\t\\r\\n]+"));
    return text.replace(breaks, QStringLiteral(" "));
}

QString shownText(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
    if (const auto* field = qobject_cast<const QLineEdit*>(widget)) return field->text();
    return {};
}

} // namespace

QList<ReportLine> input_lines(const Ui_MainWindow& ui) {
    QList<ReportLine> lines;
    lines.append({QStringLiteral("Errant drop shape"), ui.comboBox_shape->currentIndex() > 0
                                                           ? ui.comboBox_shape->currentText()
                                                           : QString()});
    const QString shape = ui.comboBox_shape->currentText();
    if (shape == QLatin1String("Rectangle")) {
        lines.append(line(ui.label_rectangleLength, ui.lineEdit_rectangleLength));
        lines.append(line(ui.label_rectangleWidth, ui.lineEdit_rectangleWidth));
    } else if (shape == QLatin1String("Ellipse")) {
        lines.append(line(ui.label_ellipseR1, ui.lineEdit_ellipseR1));
        lines.append(line(ui.label_ellipseR2, ui.lineEdit_ellipseR2));
    } else if (shape == QLatin1String("Circle")) {
        lines.append(line(ui.label_circleRadius, ui.lineEdit_circleRadius));
    }
    lines.append({QStringLiteral("Product"), ui.comboBox_product->currentIndex() > 0
                                                 ? ui.comboBox_product->currentText()
                                                 : QString()});
    lines.append(line(ui.label_applicationRate, ui.lineEdit_applicationRate));
    lines.append(line(ui.label_mixRatio, ui.lineEdit_mixRatio));
    lines.append(line(ui.label_streamWidth, ui.lineEdit_streamWidth));
    lines.append(line(ui.label_streamDepth, ui.lineEdit_streamDepth));
    lines.append(line(ui.label_streamVelocity, ui.lineEdit_streamVelocity));
    lines.append(line(ui.label_slope, ui.lineEdit_slope));
    lines.append(line(ui.label_meanAnnualFlow, ui.lineEdit_meanAnnualFlow));
    lines.append(line(ui.label_toxicity, ui.lineEdit_toxicity));
    return lines;
}

QList<ReportLine> result_lines(const Ui_MainWindow& ui) {
    return {line(ui.label_Area, ui.lineEdit_area), line(ui.label_load, ui.lineEdit_load),
            line(ui.label_discharge, ui.lineEdit_discharge),
            line(ui.label_exposureTime, ui.lineEdit_exposureTime),
            line(ui.label_reachLength, ui.lineEdit_reachLength)};
}

QList<ReportLine> form_rows(const QWidget* group) {
    QList<ReportLine> lines;
    const auto* form = group ? qobject_cast<const QFormLayout*>(group->layout()) : nullptr;
    if (!form) return lines;
    for (int row = 0; row < form->rowCount(); ++row) {
        QLayoutItem* label_item = form->itemAt(row, QFormLayout::LabelRole);
        QLayoutItem* field_item = form->itemAt(row, QFormLayout::FieldRole);
        QLayoutItem* spanning = form->itemAt(row, QFormLayout::SpanningRole);
        QString label = label_item ? shownText(label_item->widget()) : QString();
        if (label.endsWith(QLatin1Char(':'))) label.chop(1);
        const QString value = field_item ? shownText(field_item->widget())
                              : spanning ? shownText(spanning->widget())
                                         : QString();
        if (!value.isEmpty()) lines.append({label, value});
    }
    return lines;
}

std::pair<QString, QString> label_and_unit(const QString& label) {
    const int close = label.lastIndexOf(QLatin1Char(')'));
    const int open = close < 0 ? -1 : label.lastIndexOf(QLatin1Char('('), close);
    if (open < 0) return {label.trimmed(), QString()};
    const QString name = (label.left(open).trimmed() + label.mid(close + 1).trimmed()).trimmed();
    return {name, label.mid(open + 1, close - open - 1).trimmed()};
}

QString tab_separated(const QList<ReportLine>& lines) {
    QString text;
    for (const ReportLine& l : lines) {
        const auto [name, unit] = label_and_unit(l.label);
        text += oneCell(name) + QLatin1Char('\t') + oneCell(l.value) + QLatin1Char('\t') +
                oneCell(unit) + QLatin1Char('\n');
    }
    return text;
}

} // namespace solmet::app
