// Start of the calculator: the command line read (--help and --version answer
// without a window), a splash screen while the window is built, the case named
// on the command line (`solmet case.solmet`) if any, then the event loop until
// the window is closed.

#include "AppWindow.hpp"
#include "case_argument.hpp"
#include "command_line.hpp"
#include "solmet_version.hpp"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QSettings>
#include <QSplashScreen>

#include <cstdio>
#include <optional>

namespace {

void name_the_program() {
    // Where the list of recent cases and the window's geometry are kept.
    QCoreApplication::setOrganizationName(QStringLiteral("BRAVIK"));
    QCoreApplication::setApplicationName(QStringLiteral("SOLMET"));
    QCoreApplication::setApplicationVersion(QStringLiteral(SOLMET_VERSION));
}

// The answer to --help, --version or a mistaken command line, printed; no
// value when the window is to start.
std::optional<int> answer_without_window(const QStringList& arguments) {
    using Kind = solmet::app::StartRequest::Kind;
    const solmet::app::StartRequest request = solmet::app::read_command_line(arguments);
    switch (request.kind) {
    case Kind::Help:
    case Kind::Version:
        std::fputs(request.text.toLocal8Bit().constData(), stdout);
        return 0;
    case Kind::Mistake:
        std::fprintf(stderr, "solmet: %s\nRun with --help for more information.\n",
                     request.text.toLocal8Bit().constData());
        return 2;
    case Kind::Window:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char* argv[]) {
    // On a 200 % desktop the window is drawn at twice the size, its icons and
    // splash sharp; both must be asked for before any application object.
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    {
        // --help and --version answer before any window system is asked
        // for, so that they work without a display.
        QCoreApplication plain(argc, argv);
        name_the_program();
        // Qt's own options (-platform, -style, ...) are left out here, as
        // QApplication will take them: an unknown option is refused now,
        // before a platform that may have no display is started.
        if (const auto status =
                answer_without_window(solmet::app::without_qt_options(plain.arguments())))
            return *status;
    }

    QApplication app(argc, argv);
    name_the_program();
    if (const auto status = answer_without_window(app.arguments())) return *status;
    // The desktop entry's name: a Wayland compositor finds the entry, and
    // with it the icon, by this id.
    QGuiApplication::setDesktopFileName(QStringLiteral(SOLMET_APP_ID));
    QIcon icon(QStringLiteral(":/solmet/icon.png"));
    icon.addFile(QStringLiteral(":/solmet/icon-48.png"));
    QApplication::setWindowIcon(icon);

    QSplashScreen splash(QPixmap(QStringLiteral(":/solmet/splash.png")));
    splash.show();
    splash.showMessage(QStringLiteral("Loading BRAVIK SOLMET version " SOLMET_VERSION "..."),
                       Qt::AlignBottom | Qt::AlignCenter, Qt::black);
    app.processEvents();

    AppWindow window;
    {
        // Where the user left the window and its results panel last time.
        const QSettings settings;
        window.restoreLayout(settings);
    }
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &window, [&window] {
        QSettings settings;
        window.saveLayout(settings);
    });
    splash.finish(&window);
    solmet::app::open_case_argument(window, app.arguments());
    return app.exec();
}
