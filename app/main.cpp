// Start of the calculator: a splash screen while the window is built, the case
// named on the command line (`solmet case.solmet`) if any, then the event loop
// until the window is closed.

#include "AppWindow.hpp"
#include "case_argument.hpp"
#include "solmet_version.hpp"

#include <QApplication>
#include <QPixmap>
#include <QSplashScreen>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Where the list of recent cases is kept.
    QApplication::setOrganizationName(QStringLiteral("BRAVIK"));
    QApplication::setApplicationName(QStringLiteral("SOLMET"));
    // The desktop entry's name: a Wayland compositor finds the entry, and
    // with it the icon, by this id.
    QGuiApplication::setDesktopFileName(QStringLiteral(SOLMET_APP_ID));

    // The image lies beside the program and is read from the working
    // directory; without it the splash screen simply shows no picture.
    QSplashScreen splash(QPixmap(QStringLiteral("splash.png")));
    splash.show();
    splash.showMessage(QStringLiteral("Loading BRAVIK SOLMET version " SOLMET_VERSION "..."),
                       Qt::AlignBottom | Qt::AlignCenter, Qt::black);
    app.processEvents();

    AppWindow window;
    splash.finish(&window);
    solmet::app::open_case_argument(window, app.arguments());
    return app.exec();
}
