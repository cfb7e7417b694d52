// The window's care for the user while typing and browsing: a mark at each
// input whose text cannot make a valid calculation, labels kept whole at any
// width the window allows, and one historic-product warning for the product
// the user settles on rather than one for every product passed on the way.

#include "AppWindow.hpp"

#include "field_check.hpp"
#include "field_mark.hpp"
#include "ui_GUI_layout.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMessageBox>
#include <QMetaObject>
#include <QStatusBar>

#include <utility>

namespace {

using solmet::text::FieldNeed;

using solmet::app::markField;

bool isBrowsingKey(const QKeyEvent* key) {
    return key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter &&
           key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab;
}

} // namespace

void AppWindow::watchFieldText() {
    // textChanged, not textEdited: a field emptied by the program loses its
    // mark with its text.
    const auto watch = [this](QLineEdit* field, const QLabel* label, FieldNeed need) {
        connect(field, &QLineEdit::textChanged, this, [this, field, label, need] {
            markField(field, need);
            showMarkReason(label->text(), field->toolTip());
        });
    };
    const std::pair<QLineEdit*, const QLabel*> positive[] = {
        {ui->lineEdit_rectangleLength, ui->label_rectangleLength},
        {ui->lineEdit_rectangleWidth, ui->label_rectangleWidth},
        {ui->lineEdit_ellipseR1, ui->label_ellipseR1},
        {ui->lineEdit_ellipseR2, ui->label_ellipseR2},
        {ui->lineEdit_circleRadius, ui->label_circleRadius},
        {ui->lineEdit_applicationRate, ui->label_applicationRate},
        {ui->lineEdit_streamWidth, ui->label_streamWidth},
        {ui->lineEdit_streamDepth, ui->label_streamDepth},
        {ui->lineEdit_streamVelocity, ui->label_streamVelocity}};
    for (const auto& [field, label] : positive)
        watch(field, label, FieldNeed::positive);
    watch(ui->lineEdit_slope, ui->label_slope, FieldNeed::optional_non_negative);
    // Optional, but a number above zero when typed: an empty field is never marked.
    watch(ui->lineEdit_meanAnnualFlow, ui->label_meanAnnualFlow, FieldNeed::positive);
    ui->centralwidget->installEventFilter(this);
}

void AppWindow::showMarkReason(const QString& label, const QString& reason) {
    // The reason of the mark just set, where the eye finds it without a
    // hover; the field's own reason goes with its mark.
    const QString message = reason.isEmpty() ? QString() : label + QStringLiteral(": ") + reason;
    if (!message.isEmpty()) {
        statusBar()->showMessage(message);
    } else if (statusBar()->currentMessage().startsWith(label + QStringLiteral(": "))) {
        statusBar()->clearMessage();
    }
}

void AppWindow::keepLabelsWhole() {
    // A word-wrapped label needs more lines as the form narrows, but Qt takes
    // a window's minimum height from the one-line heights of its labels, so
    // the window could be made short enough to crop them. The height that
    // the form's layout needs at its present width is the floor instead.
    // The form widget is watched, not the window's central widget, so that
    // the form may later share the window with other panels.
    QWidget* form = ui->centralwidget;
    QLayout* layout = form->layout();
    if (!layout || !layout->hasHeightForWidth()) return;
    const int needed = layout->minimumHeightForWidth(form->width());
    if (needed != form->minimumHeight()) form->setMinimumHeight(needed);
}

void AppWindow::warnIfHistoricPending() {
    if (!historic_pending) return;
    historic_pending = false;
    // Warned, not refused: a crew may still have old stock on its aircraft.
    QMessageBox::warning(this, QStringLiteral("Warning"),
                         QStringLiteral("This product is historic and should no longer be "
                                        "used. Ensure you selected the correct product!"));
}

bool AppWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->centralwidget && event->type() == QEvent::Resize) {
        keepLabelsWhole();
        return false;
    }
    if (watched != ui->comboBox_product) return QMainWindow::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!isBrowsingKey(key)) {
            // Return or Enter takes the product the list shows; Tab leaves
            // the list (its focus change warns).
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                warnIfHistoricPending();
            return false;
        }
        [[fallthrough]];
    }
    case QEvent::Wheel: {
        // Asked only here: the list builds its popup view on first use, and
        // that sends events of its own to this filter.
        if (ui->comboBox_product->view()->isVisible()) return false;
        // The closed list moves one product per key or wheel step. The list
        // handles the event here, with the flag set, and it is not delivered
        // again; whether it was accepted still decides its way to the parent.
        browsing_products = true;
        const bool handled = static_cast<QObject*>(ui->comboBox_product)->event(event);
        browsing_products = false;
        return handled;
    }
    case QEvent::FocusOut: {
        // Leaving the list settles the choice; opening its popup or another
        // window taking the focus does not.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (historic_pending && reason != Qt::PopupFocusReason &&
            reason != Qt::ActiveWindowFocusReason) {
            // After the focus has moved: a modal box inside a focus change
            // would interrupt it.
            QMetaObject::invokeMethod(this, &AppWindow::warnIfHistoricPending,
                                      Qt::QueuedConnection);
        }
        return false;
    }
    default:
        return false;
    }
}
