#pragma once
// Where a results panel that the user floats off the window opens: beside the
// window, not over the form's results.

#include <QRect>
#include <QSize>

namespace solmet::app {

// The place of a floating panel of size `panel` next to the window's frame
// `window`, both in screen coordinates, on the screen's free area `screen`:
// right of the window when it fits there, else left of it, else on the side
// with more room, pushed back onto the screen (the form then shows as much
// as it can). The panel's top is the window's, kept on the screen.
QRect besideWindow(const QRect& window, const QSize& panel, const QRect& screen);

} // namespace solmet::app
