#pragma once
// The report's type the same size on every desktop and from the command line.
// A text document without a device of its own measures a font's points
// against the screen's resolution (96 dpi on most desktops and in the tests,
// 100 on Qt's offscreen screen, 144 on a dense one), so the same 9 pt would
// stand larger against the page on one than on another, and break lines and
// pages elsewhere. Its other lengths (margins, paddings, images) are in its
// own units, which no resolution changes. A font of report_font(9) is as
// many of those units tall everywhere: as 9 pt at 96 dpi.

#include <QFont>

namespace solmet::app {

// The report's typeface at `points` as laid out at 96 dpi, on whatever screen.
QFont report_font(double points);

} // namespace solmet::app
