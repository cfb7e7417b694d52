// The Information menu: four boxes of fixed text that change nothing.

#include "AppWindow.hpp"

#include "info_texts.hpp"

#include <QApplication>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

namespace {

// Room a title bar takes besides the title: the window icon and up to four
// buttons, each about one title-bar height wide, and their padding.
constexpr int title_bar_heights_besides_title = 6;

// Width of a long text in average characters: the references and the
// disclaimer's contact lines are laid out about 60 to 66 characters wide.
constexpr int long_text_chars = 72;

// Share of the screen's free height a long text may take; the rest is for
// the box's frame, title bar and OK button.
constexpr double long_text_screen_share = 0.7;

} // namespace

void AppWindow::handleDisclaimer() {
    showInfo(QStringLiteral("Disclaimer"), QString::fromUtf8(solmet::app::disclaimer_text), true);
}

void AppWindow::handleAssumptions() {
    showInfo(QStringLiteral("Assumptions"), QString::fromUtf8(solmet::app::assumptions_text), true);
}

void AppWindow::handleFieldData() {
    showInfo(QStringLiteral("Field data"), QString::fromUtf8(solmet::app::field_data_text), true);
}

void AppWindow::handleAbout() {
    showInfo(QStringLiteral("About"), QString::fromUtf8(solmet::app::about_text), false);
}

void AppWindow::showInfo(const QString& title, const QString& text, bool scroll) {
    // The about box of QMessageBox::about, built here so that its size can be
    // set: the application's icon, one OK button, plain text.
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    const QIcon icon = box.windowIcon();
    box.setIconPixmap(icon.pixmap(icon.actualSize(QSize(64, 64))));

    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!label || !grid) {
        box.exec();
        return;
    }

    // The box sizes itself to its text only; a short text such as the
    // version left the title bar too narrow for its title.
    const QFontMetrics title_font(QApplication::font("QMdiSubWindowTitleBar"));
    const int title_room = title_font.horizontalAdvance(title) +
                           title_bar_heights_besides_title *
                               box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box);
    label->setMinimumWidth(qMax(label->minimumWidth(), title_room));

    if (scroll) {
        // A text taller than the screen would hide its end and the OK
        // button: it scrolls inside a box that fits the free screen height.
        // The scroll bar shows only when the text needs it.
        int row = 0, column = 0, rows = 1, columns = 1;
        grid->getItemPosition(grid->indexOf(label), &row, &column, &rows, &columns);
        grid->removeWidget(label);
        auto* area = new QScrollArea(&box);
        area->setObjectName(QStringLiteral("scrollArea_infoText"));
        area->setFrameShape(QFrame::NoFrame);
        area->setWidgetResizable(true);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        label->setWordWrap(true);
        area->setWidget(label);
        grid->addWidget(area, row, column, rows, columns);

        const QRect free = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
        const int width =
            qMin(label->fontMetrics().averageCharWidth() * long_text_chars, free.width() * 3 / 4);
        const int text_height = label->heightForWidth(width);
        const int height = qMin(text_height, int(free.height() * long_text_screen_share));
        area->setMinimumSize(width + area->verticalScrollBar()->sizeHint().width(), height);
    }
    box.exec();
}
