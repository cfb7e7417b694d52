#include "fixed_layout.hpp"

#include <QGuiApplication>
#include <QScreen>

namespace solmet::app {

namespace {

// The resolution a text document without a device measures points against:
// the primary screen's, or 96 where the application asks for it.
double layout_dpi() {
    if (QCoreApplication::testAttribute(Qt::AA_Use96Dpi)) return 96;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return qRound(screen->logicalDotsPerInchY());
    return 96;
}

} // namespace

QFont report_font(double points) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(points * 96 / layout_dpi());
    return font;
}

} // namespace solmet::app
