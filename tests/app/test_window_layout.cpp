// The window's layout on the desktop: a wider window widens the results panel
// and its plots while the form keeps its width; a floated panel opens beside
// the window, not over the form's results; the window and the panel come back
// where the user left them (through the settings the program keeps).

#include "ProfilePlot.hpp"
#include "panel_placement.hpp"
#include "window_testkit.hpp"

#include <QDockWidget>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace testkit;

class WindowLayoutTest : public QObject {
    Q_OBJECT

    std::unique_ptr<BoxWatcher> boxes;
    std::unique_ptr<AppWindow> window;

  private slots:
    void init() { openWindow(boxes, window); }
    void cleanup() { closeWatched(boxes, window); }

    void widerWindowWidensPanel();
    void floatedPanelBesideForm();
    void besideWindow_data();
    void besideWindow();
    void layoutRestored();
    void noSavedLayoutLeavesWindow();
};

void WindowLayoutTest::widerWindowWidensPanel() {
    QWidget* form = window->centralWidget();
    QDockWidget* dock = window->resultsDock();
    auto* plot = window->resultsPanel()->profilePlot();
    QTRY_VERIFY(dock->isVisible());
    const int form_width = form->width(), dock_width = dock->width();
    const int plot_width = plot->width();
    const int wide = window->width() + 600;
    window->resize(wide, window->height());
    QTRY_COMPARE(window->width(), wide);
    QCoreApplication::processEvents();
    QCOMPARE(form->width(), form_width);
    QVERIFY2(dock->width() >= dock_width + 550,
             qPrintable(QStringLiteral("%1 -> %2").arg(dock_width).arg(dock->width())));
    QVERIFY(plot->width() >= plot_width + 500);
}

void WindowLayoutTest::floatedPanelBesideForm() {
    // The test's screen (800 x 600) is smaller than the window: the panel's
    // place is checked against the rule here, and the rule against the
    // form's results on a desktop-sized screen below.
    QDockWidget* dock = window->resultsDock();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    window->move(screen.topLeft());
    QCoreApplication::processEvents();
    const QRect frame = window->frameGeometry();
    dock->setFloating(true);
    QTRY_VERIFY(dock->isFloating());
    QCoreApplication::processEvents();
    QCOMPARE(dock->frameGeometry(),
             solmet::app::besideWindow(frame, dock->frameGeometry().size(), screen));
    // Floated, the window is the form's alone: it may widen again.
    QCOMPARE(window->centralWidget()->maximumWidth(), QWIDGETSIZE_MAX);
    dock->setFloating(false);
    QVERIFY(window->centralWidget()->maximumWidth() < QWIDGETSIZE_MAX);
}

void WindowLayoutTest::besideWindow_data() {
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QRect>("expected");
    const QSize panel(400, 700);
    // A 1920 x 1040 screen's free area below a top bar of 40.
    QTest::newRow("room on the right") << QRect(100, 100, 600, 500) << QRect(700, 100, 400, 700);
    QTest::newRow("room only on the left")
        << QRect(1200, 100, 600, 500) << QRect(800, 100, 400, 700);
    QTest::newRow("no room, more on the right")
        << QRect(200, 100, 1400, 500) << QRect(1520, 100, 400, 700);
    QTest::newRow("no room, more on the left")
        << QRect(350, 100, 1400, 500) << QRect(0, 100, 400, 700);
    QTest::newRow("low window: panel kept on the screen")
        << QRect(100, 600, 600, 400) << QRect(700, 380, 400, 700);
    QTest::newRow("window above the free area")
        << QRect(100, 0, 600, 400) << QRect(700, 40, 400, 700);
}

void WindowLayoutTest::besideWindow() {
    QFETCH(QRect, window);
    QFETCH(QRect, expected);
    const QRect screen(0, 40, 1920, 1040);
    const QRect panel = solmet::app::besideWindow(window, QSize(400, 700), screen);
    QCOMPARE(panel, expected);
    QVERIFY(screen.contains(panel));
    // Where the screen has room beside the window, nothing of the window
    // (its result column included) is covered.
    if (window.left() - screen.left() >= panel.width() ||
        screen.right() - window.right() >= panel.width())
        QVERIFY(!panel.intersects(window));
}

void WindowLayoutTest::layoutRestored() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QSettings settings(dir.filePath(QStringLiteral("layout.ini")), QSettings::IniFormat);
    // The user moved the panel to the left and widened the window.
    window->addDockWidget(Qt::LeftDockWidgetArea, window->resultsDock());
    window->resize(window->width() + 300, window->height() + 50);
    QCoreApplication::processEvents();
    const QSize size = window->size();
    window->saveLayout(settings);
    settings.sync();
    window.reset();

    // The next start.
    QSettings again(dir.filePath(QStringLiteral("layout.ini")), QSettings::IniFormat);
    window = std::make_unique<AppWindow>();
    window->restoreLayout(again);
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTRY_COMPARE(window->size(), size);
    QCOMPARE(window->dockWidgetArea(window->resultsDock()), Qt::LeftDockWidgetArea);
    QVERIFY(!window->resultsDock()->isFloating());
}

void WindowLayoutTest::noSavedLayoutLeavesWindow() {
    QTemporaryDir dir;
    QSettings empty(dir.filePath(QStringLiteral("none.ini")), QSettings::IniFormat);
    const QSize size = window->size();
    window->restoreLayout(empty);
    QCoreApplication::processEvents();
    QCOMPARE(window->size(), size);
    QCOMPARE(window->dockWidgetArea(window->resultsDock()), Qt::RightDockWidgetArea);
}

QTEST_MAIN(WindowLayoutTest)
#include "test_window_layout.moc"
