#pragma once
// The red mark at a field whose text cannot make a valid calculation, judged
// by the field text rules as the user types: a red frame around the field's
// own input colour, and the reason as its tooltip. Shared by the form and the
// results panel's point of interest.

#include "field_check.hpp"

#include <QColor>
#include <QLineEdit>
#include <QPalette>
#include <QString>

namespace solmet::app {

// A red frame around the field's own (orange) input colour and text: a style
// sheet border alone would paint the field white.
inline QString problemStyle(const QLineEdit* field) {
    return QStringLiteral("QLineEdit { border: 2px solid rgb(204, 0, 0); border-radius: 2px; "
                          "background-color: %1; color: %2; }")
        .arg(field->palette().color(QPalette::Active, QPalette::Base).name(),
             field->palette().color(QPalette::Active, QPalette::Text).name());
}

// Marks `field` by the rule for `need`, or takes the mark away; the reason
// is then the field's tooltip (empty without a mark).
inline void markField(QLineEdit* field, text::FieldNeed need) {
    const auto problem = text::field_problem(field->text().toStdString(), need);
    const QString style = problem ? problemStyle(field) : QString();
    const QString tip = problem ? QString::fromStdString(*problem) : QString();
    // Restyling repolishes the field; skip it while the verdict stays.
    if (field->styleSheet() != style) field->setStyleSheet(style);
    if (field->toolTip() != tip) field->setToolTip(tip);
}

} // namespace solmet::app
