#pragma once
// The model's one fatal condition ends the program. Before it does, the user
// sees a system message box that belongs to no window, so that it still shows
// when the main window can no longer be trusted.

#include <QString>

namespace solmet::app {

// Shows an ownerless box with a single OK button and no icon, waits for the
// user to dismiss it, then ends the process with exit status 1.
[[noreturn]] void fatal_box_and_exit(const QString& title, const QString& text);

} // namespace solmet::app
