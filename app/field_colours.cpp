// The form's colours from the palette the field inherits, kept up to date by
// a small watcher on the field.

#include "field_colours.hpp"

#include "colour_contrast.hpp"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QWidget>

namespace solmet::app {

namespace {

constexpr double text_ratio = 4.5;
// How much of the code's hue a dark palette's field keeps: enough to tell
// orange from blue, dark enough for light text.
constexpr double dark_share = 0.4;

// Re-colours its field whenever the palette the field inherits changes.
class PaletteWatcher : public QObject {
  public:
    PaletteWatcher(QWidget* field, FieldKind kind)
        : QObject(field), field(field), kind(kind),
          button(qobject_cast<QComboBox*>(field) != nullptr) {
        field->installEventFilter(this);
        apply();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == field && !applying &&
            (event->type() == QEvent::PaletteChange ||
             event->type() == QEvent::ApplicationPaletteChange ||
             event->type() == QEvent::ParentChange))
            apply();
        return false;
    }

  private:
    void apply() {
        applying = true;
        const QWidget* parent = field->parentWidget();
        field->setPalette(
            fieldPalette(parent ? parent->palette() : QApplication::palette(field), kind, button));
        applying = false;
    }

    QWidget* field;
    FieldKind kind;
    bool button;
    bool applying = false;
};

} // namespace

QPalette fieldPalette(const QPalette& inherited, FieldKind kind, bool button) {
    const QColor code(kind == FieldKind::input ? input_rgb : result_rgb);
    const QPalette::ColorRole base_role = button ? QPalette::Button : QPalette::Base;
    const QPalette::ColorRole text_role = button ? QPalette::ButtonText : QPalette::Text;
    const bool light = isLight(inherited.color(QPalette::Active, QPalette::Base));
    const QColor live =
        light ? code : mixed(inherited.color(QPalette::Active, base_role), code, dark_share);

    QPalette palette = inherited;
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, base_role, live);
        const QColor text = readableOn(inherited.color(group, text_role), live, text_ratio);
        palette.setColor(group, text_role, text);
        // A quieter text than the typed one, still readable.
        if (!button)
            palette.setColor(group, QPalette::PlaceholderText,
                             readableOn(mixed(text, live, 0.45), live, text_ratio));
    }
    // A list keeps its colour while disabled; a field not in use is greyed
    // (on a dark palette: the palette's own disabled base).
    palette.setColor(QPalette::Disabled, base_role,
                     button  ? live
                     : light ? QColor(disabled_rgb)
                             : inherited.color(QPalette::Disabled, base_role));
    return palette;
}

void colourField(QWidget* field, FieldKind kind) {
    new PaletteWatcher(field, kind);
}

} // namespace solmet::app
