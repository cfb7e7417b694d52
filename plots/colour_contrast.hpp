#pragma once
// How readable one colour is on another, by the relative luminance of sRGB
// colours and the contrast ratio between two of them (1:1 for equal colours,
// 21:1 for black on white; text wants 4.5:1), and colours moved until they
// are readable. Used for the form's coloured fields and the plots' items on
// whatever palette the desktop gives.

#include <QColor>

namespace solmet::app {

// Relative luminance of `colour` (its alpha ignored): 0 for black, 1 for
// white.
double relativeLuminance(const QColor& colour);

// (L_lighter + 0.05) / (L_darker + 0.05), from 1 to 21, in either order.
double contrastRatio(const QColor& a, const QColor& b);

// `a` mixed with `b`: t = 0 gives a, t = 1 gives b (t clamped to [0, 1]);
// opaque.
QColor mixed(const QColor& a, const QColor& b, double t);

// `wanted` if it reads on `base` with at least `min_ratio` (1 to 21),
// otherwise `wanted` moved towards black or white (whichever `base`
// contrasts with more) just far enough; black or white themselves when even
// that is not enough.
QColor readableOn(const QColor& wanted, const QColor& base, double min_ratio);

// True for a light base (dark text reads better on it than light text).
bool isLight(const QColor& base);

} // namespace solmet::app
