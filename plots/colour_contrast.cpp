// Relative luminance and contrast ratio as the web's accessibility guidelines
// define them for sRGB.

#include "colour_contrast.hpp"

#include <algorithm>
#include <cmath>

namespace solmet::app {

namespace {

// One sRGB channel (0 to 1) to linear light.
double linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

} // namespace

double relativeLuminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor mixed(const QColor& a, const QColor& b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    const QColor x = a.toRgb(), y = b.toRgb();
    const auto channel = [t](int p, int q) {
        return static_cast<int>(std::lround(p + (q - p) * t));
    };
    return QColor(channel(x.red(), y.red()), channel(x.green(), y.green()),
                  channel(x.blue(), y.blue()));
}

bool isLight(const QColor& base) {
    return contrastRatio(base, Qt::black) >= contrastRatio(base, Qt::white);
}

QColor readableOn(const QColor& wanted, const QColor& base, double min_ratio) {
    const QColor start = mixed(wanted, wanted, 0); // opaque
    if (contrastRatio(start, base) >= min_ratio) return start;
    const QColor far = isLight(base) ? QColor(Qt::black) : QColor(Qt::white);
    // The smallest share of `far`, to 1 %, that reads. Not a bisection: a
    // colour on the other side of the base's lightness loses contrast before
    // it gains it.
    for (int percent = 1; percent < 100; ++percent) {
        const QColor moved = mixed(start, far, percent / 100.0);
        if (contrastRatio(moved, base) >= min_ratio) return moved;
    }
    return far;
}

} // namespace solmet::app
