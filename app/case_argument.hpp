#pragma once
// `solmet case.solmet`: the case named on the command line, opened once the
// window shows.

#include <QString>
#include <QStringList>

class AppWindow;

namespace solmet::app {

// Opens the case named in `arguments`, if any, in `window` from the event
// loop, once the window is on screen and the splash screen gone: a box about
// an unreadable file then has a window to sit on.
void open_case_argument(AppWindow& window, const QStringList& arguments);

} // namespace solmet::app
