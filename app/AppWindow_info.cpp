// The Information menu: three boxes of fixed text that change nothing.

#include "AppWindow.hpp"

#include "info_texts.hpp"

#include <QMessageBox>

void AppWindow::handleDisclaimer() {
    QMessageBox::about(this, QStringLiteral("Disclaimer"),
                       QString::fromUtf8(solmet::app::disclaimer_text));
}

void AppWindow::handleAssumptions() {
    QMessageBox::about(this, QStringLiteral("Assumptions"),
                       QString::fromUtf8(solmet::app::assumptions_text));
}

void AppWindow::handleAbout() {
    QMessageBox::about(this, QStringLiteral("About"), QString::fromUtf8(solmet::app::about_text));
}
