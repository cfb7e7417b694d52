#pragma once
// The form's colour code: orange for a field the user fills, blue for a
// result the program writes. The code stays under any desktop palette, but
// base and text are set together: on a light palette the plain orange and
// blue with dark text, on a dark one the same hues deepened towards the
// palette's base with light text, every text (and the "optional"
// placeholder) at least 4.5:1 against its base.

#include <QPalette>

class QWidget;

namespace solmet::app {

enum class FieldKind { input, result };

// The palette of a field of `kind` in a window whose palette is `inherited`.
// For a line edit the Base, Text and PlaceholderText roles are set; with
// `button` (a list the user chooses from) the Button and ButtonText roles.
QPalette fieldPalette(const QPalette& inherited, FieldKind kind, bool button);

// Gives `field` its colours from the palette it inherits, now and again at
// every change of that palette (a desktop switched to a dark theme).
void colourField(QWidget* field, FieldKind kind);

// The colours of the form's code on a light palette.
inline constexpr QRgb input_rgb = 0xfcaf3e;    // orange
inline constexpr QRgb result_rgb = 0x729fcf;   // blue
inline constexpr QRgb disabled_rgb = 0xefebe7; // a field not in use, greyed

} // namespace solmet::app
