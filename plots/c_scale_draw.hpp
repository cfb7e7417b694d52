#pragma once
// Axis numbers in the format of the form's fields: a '.' before the decimals
// and no thousands separator, whatever the desktop's language ("1000", not
// "1.000" under German), so that a plot and the field beside it read alike.

#include <QLocale>

#include <qwt_scale_draw.h>
#include <qwt_text.h>

namespace solmet::app {

class CScaleDraw : public QwtScaleDraw {
  public:
    QwtText label(double value) const override { return QLocale::c().toString(value); }
};

} // namespace solmet::app
