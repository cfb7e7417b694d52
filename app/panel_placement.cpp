// The floating panel's place beside the window.

#include "panel_placement.hpp"

#include <algorithm>

namespace solmet::app {

QRect besideWindow(const QRect& window, const QSize& panel, const QRect& screen) {
    const int room_right = screen.right() - window.right();
    const int room_left = window.left() - screen.left();
    int x;
    if (room_right >= panel.width())
        x = window.right() + 1;
    else if (room_left >= panel.width())
        x = window.left() - panel.width();
    else
        x = room_right >= room_left ? screen.right() + 1 - panel.width() : screen.left();
    x = std::clamp(x, screen.left(), std::max(screen.left(), screen.right() + 1 - panel.width()));
    const int y = std::clamp(window.top(), screen.top(),
                             std::max(screen.top(), screen.bottom() + 1 - panel.height()));
    return QRect(QPoint(x, y), panel);
}

} // namespace solmet::app
