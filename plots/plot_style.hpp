#pragma once
// The look the results plots share: one colour for the model's curve, one
// for the toxicity value, one for the times and the point the user chose, one
// for the field relation's curve, and
// the fonts of marker labels and axis titles.

#include <QColor>
#include <QFont>
#include <QString>

#include <qwt_text.h>

namespace solmet::app::plot_style {

inline const QColor curve_colour(31, 88, 160);
inline const QColor toxicity_colour(200, 40, 40);
inline const QColor marker_colour(20, 130, 60); // times, the point of interest
inline const QColor field_colour(150, 75, 0);   // the field relation beside the model

// A marker's label: small, in the marker's colour.
inline QwtText labelText(const QString& text, const QColor& colour) {
    QwtText label(text);
    label.setColor(colour);
    QFont font = label.font();
    font.setPointSizeF(8);
    label.setFont(font);
    return label;
}

// An axis title: plain, a size below the plot's title.
inline QwtText axisText(const QString& text) {
    QwtText title(text);
    QFont font = title.font();
    font.setPointSizeF(9);
    font.setBold(false);
    title.setFont(font);
    return title;
}

} // namespace solmet::app::plot_style
