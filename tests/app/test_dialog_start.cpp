// Where the case's file dialogs open and what they offer: the case's folder,
// else the last folder used, else Documents; the case's or the incident's
// name, else a plain one.

#include "dialog_start.hpp"
#include "window_testkit.hpp"

#include "plot_render.hpp"
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace testkit;

// Checks the start folder and suggested file name of the dialogs at two levels. Two table-driven
// slots call the free functions directly with plain strings. A third drives a real window through
// save, open, plot export and a restart, reading each dialog as it appears. Settings go to a
// temporary directory and are cleared before each test or data row, so one run cannot leave a last
// folder for the next. The third slot depends on its own order, since each later step expects the
// folder chosen by the first save.
class DialogStartTest : public QObject {
    Q_OBJECT

    QTemporaryDir settings_dir;
    // Members are destroyed in reverse order, so the window goes before the watcher and the
    // settings directory goes last.
    std::unique_ptr<BoxWatcher> boxes;
    std::unique_ptr<AppWindow> window;

    // `name` is the action's object name, searched for through all the window's descendants; no
    // match gives null, and callers use the result unchecked.
    QAction* action(const char* name) { return window->findChild<QAction*>(name); }

    // The folder and the file a dialog showed when `trigger` opened it; the
    // dialog is then cancelled.
    QPair<QString, QString> shown(const char* trigger) {
        // Stays a pair of empty strings if no file dialog appears, so the caller's comparison
        // fails instead of passing unnoticed.
        QPair<QString, QString> seen;
        boxes->capture([&] { action(trigger)->trigger(); },
                       [&](const SeenBox& box) {
                           // Boxes of other kinds give null here and are left alone.
                           if (auto* dialog = qobject_cast<QFileDialog*>(box.widget.data())) {
                               seen.first = dialog->directory().absolutePath();
                               const QStringList files = dialog->selectedFiles();
                               seen.second =
                                   files.isEmpty() ? QString() : QFileInfo(files[0]).fileName();
                               // Cancelling keeps the probe from saving or opening anything, so
                               // the case path is the same for the next step.
                               dialog->reject();
                           }
                       });
        return seen;
    }

  private slots:
    void initTestCase() {
        // The format, path and names must be set before a QSettings is built, because the default
        // constructor reads them to pick its file.
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_dir.path());
        QCoreApplication::setOrganizationName("BRAVIK-test");
        QCoreApplication::setApplicationName("SOLMET-dialogs");
    }
    void init() {
        // Must come before the window opens, so that it starts with no last folder.
        QSettings().clear();
        openWindow(boxes, window);
    }
    void cleanup() { closeWatched(boxes, window); }

    void startFolder_data();
    void startFolder();
    void suggestedFileName_data();
    void suggestedFileName();
    void dialogsOpenWhereTheCaseIs();
};

void DialogStartTest::startFolder_data() {
    QTest::addColumn<QString>("case_path");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("expected");
    QTest::newRow("case's folder first") << "/data/fires/cedar.solmet"
                                         << "/data/old"
                                         << "/data/fires";
    QTest::newRow("untitled: last folder") << ""
                                           << "/data/old"
                                           << "/data/old";
    QTest::newRow("untitled, none used: Documents") << ""
                                                    << ""
                                                    << "/home/u/Documents";
    // The expected folder is computed at run time because a relative path resolves against the
    // working directory.
    QTest::newRow("relative case path made whole") << "cedar.solmet"
                                                   << "" << QDir::current().absolutePath();
}

void DialogStartTest::startFolder() {
    QFETCH(QString, case_path);
    QFETCH(QString, last);
    QFETCH(QString, expected);
    // Documents is passed in as a fixed path, so the rows do not depend on the machine's real
    // folders.
    QCOMPARE(solmet::app::startFolder(case_path, last, "/home/u/Documents"), expected);
}

void DialogStartTest::suggestedFileName_data() {
    QTest::addColumn<QString>("case_path");
    QTest::addColumn<QString>("incident");
    QTest::addColumn<QString>("expected");
    // The case path wins over the incident, and only the last suffix is replaced:
    // "cedar.v2.solmet" keeps "cedar.v2".
    QTest::newRow("case's name") << "/data/cedar.v2.solmet"
                                 << "Cedar Creek"
                                 << "cedar.v2.pdf";
    QTest::newRow("incident's name") << ""
                                     << "Cedar Creek fire"
                                     << "Cedar Creek fire.pdf";
    // The slash, colon, asterisk and question mark each become a dash, while inner spaces stay.
    QTest::newRow("separators and wildcards") << ""
                                              << "Fire 12/3: a*b?"
                                              << "Fire 12-3- a-b-.pdf";
    QTest::newRow("no hidden file, no trailing dot") << ""
                                                     << " ..Ridge.. "
                                                     << "Ridge.pdf";
    QTest::newRow("control characters") << "" << QString("a\tb\nc") << "a-b-c.pdf";
    QTest::newRow("nothing: the fallback") << ""
                                           << ""
                                           << "report.pdf";
    // A run of refused characters collapses into one dash, and that dash counts as a name, so the
    // fallback is not used.
    QTest::newRow("only refused characters") << ""
                                             << "///"
                                             << "-.pdf";
    // Trimming leaves nothing here, unlike the row above, so "report" is used.
    QTest::newRow("blanks only: the fallback") << ""
                                               << "   "
                                               << "report.pdf";
}

void DialogStartTest::suggestedFileName() {
    QFETCH(QString, case_path);
    QFETCH(QString, incident);
    QFETCH(QString, expected);
    QCOMPARE(solmet::app::suggestedFileName(case_path, incident, "report", "pdf"), expected);
}

void DialogStartTest::dialogsOpenWhereTheCaseIs() {
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The expectation follows the same fallback as the application, so the test also holds on
    // machines without a Documents folder.
    if (!QFileInfo(documents).isDir()) documents = QDir::homePath();
    // Untitled, nothing used yet: Documents (home where there is none), a
    // plain name.
    auto seen = shown("actionSaveAs");
    QCOMPARE(seen.first, QDir(documents).absolutePath());
    QCOMPARE(seen.second, QStringLiteral("case.solmet"));

    // Saved in a folder of the user's: the dialogs open there, named after
    // the case.
    QTemporaryDir cases;
    const QString path = cases.filePath("cedar.solmet");
    // `accept` is protected in QFileDialog, so it is invoked by name through the meta-object.
    boxes->capture([&] { action("actionSaveAs")->trigger(); },
                   [&](const SeenBox& box) {
                       if (auto* dialog = qobject_cast<QFileDialog*>(box.widget.data())) {
                           dialog->selectFile(path);
                           QMetaObject::invokeMethod(dialog, "accept");
                       }
                   });
    // Confirms the save took effect before the later steps rely on the case having a path.
    QCOMPARE(window->casePath(), QFileInfo(path).absoluteFilePath());
    seen = shown("actionSaveAs");
    QCOMPARE(seen.first, QDir(cases.path()).absolutePath());
    QCOMPARE(seen.second, QStringLiteral("cedar.solmet"));
    seen = shown("actionOpen");
    QCOMPARE(seen.first, QDir(cases.path()).absolutePath());
    // A plot exports beside the case, under the case's name and its own.
    auto* plot = window->resultsPanel()->findChild<solmet::app::ExportablePlot*>("profilePlot");
    // Returns from the test on null, before the plot is dereferenced below.
    QVERIFY(plot);
    QPair<QString, QString> exported;
    boxes->capture(
        [&] {
            // Queued before the menu is shown, so that it fires from the event loop while the
            // popup is open.
            QTimer::singleShot(0, [] {
                if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                    // The export action is taken by position, so it must stay first in the menu;
                    // `value(0)` gives null for an empty menu.
                    QAction* png = menu->actions().value(0);
                    // The popup is closed before the action runs, so it is not still active when
                    // the file dialog opens.
                    menu->close();
                    if (png) png->trigger();
                }
            });
            plot->showMenu(plot->mapToGlobal(plot->rect().center()));
        },
        [&](const SeenBox& box) {
            if (auto* dialog = qobject_cast<QFileDialog*>(box.widget.data())) {
                exported.first = dialog->directory().absolutePath();
                const QStringList files = dialog->selectedFiles();
                exported.second = files.isEmpty() ? QString() : QFileInfo(files[0]).fileName();
                dialog->reject();
            }
        });
    QCOMPARE(exported.first, QDir(cases.path()).absolutePath());
    // "cedar" comes from the case file without its suffix, then a dash and the plot's own name.
    QCOMPARE(exported.second, QStringLiteral("cedar-peak-concentration-along-the-stream.png"));

    // A new, untitled case: the folder last used.
    window.reset();
    // `init()` does not run between the two windows, so the settings written by the first are
    // still there for the second.
    window = std::make_unique<AppWindow>();
    seen = shown("actionSaveAs");
    QCOMPARE(seen.first, QDir(cases.path()).absolutePath());
    // Only the folder carries over; the file name returns to the plain one.
    QCOMPARE(seen.second, QStringLiteral("case.solmet"));
}

// Supplies a `main` with the QApplication that widgets need; the moc include below is required
// because the Q_OBJECT class lives in a source file.
QTEST_MAIN(DialogStartTest)
#include "test_dialog_start.moc"
