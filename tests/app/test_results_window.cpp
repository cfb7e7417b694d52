// The results panel in the window: a dock on the right that leaves the form as
// it was and the window within a small laptop screen; filled by showProfile
// after Compute Length and emptied by every edit that empties the reach length.

#include "ResultsPanel.hpp"
#include "plots/HistoryPlot.hpp"
#include "plots/ProfilePlot.hpp"
#include "results_sample.hpp"
#include "window_testkit.hpp"

#include <QApplication>
#include <QDockWidget>
#include <QLineEdit>
#include <QTest>

#include <memory>

using namespace testkit;
using solmet::app::PointHistory;

class ResultsWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<BoxWatcher> boxes;
    std::unique_ptr<AppWindow> window;
    QWidget* w() { return window.get(); }

    // The two-step calculation with a stand-in driver, then the panel filled
    // as Compute Length will fill it.
    void calculate() {
        window->setSpillDriver([](double, double, double, double, double, double, double) {
            return std::array<double, 2>{133.91, 281.5};
        });
        boxes->capture([&] {
            choose(w(), "comboBox_shape", "Rectangle");
            choose(w(), "comboBox_product", "Phos-Chek G75-F - Historic");
            typeAll(w(), {"lineEdit_rectangleLength=30", "lineEdit_rectangleWidth=10",
                          "lineEdit_applicationRate=5.95"});
            click(w(), "pushButton_computeLoad");
        });
        typeAll(w(),
                {"lineEdit_streamWidth=10", "lineEdit_streamDepth=1", "lineEdit_streamVelocity=1"});
        QVERIFY(boxes->capture([&] { click(w(), "pushButton_computeLength"); }).isEmpty());
        QCOMPARE(field(w(), "lineEdit_reachLength"), QStringLiteral("282")); // 281.5 to even
        const sample::Stream stream;
        window->showProfile(sample::figures(stream), sample::profile(stream), [stream](double x) {
            return PointHistory(sample::history(stream, x));
        });
        window->resultsPanel()->setPoint(2000);
    }

  private slots:
    void init() {
        boxes = std::make_unique<BoxWatcher>();
        window = std::make_unique<AppWindow>();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void cleanup() {
        window.reset();
        QVERIFY2(boxes->strays().isEmpty(), qPrintable(describe(boxes->strays())));
        boxes.reset();
    }

    void dockOnTheRight() {
        auto* dock = window->findChild<QDockWidget*>(QStringLiteral("dockWidget_results"));
        QVERIFY(dock);
        QCOMPARE(window->dockWidgetArea(dock), Qt::RightDockWidgetArea);
        QVERIFY(dock->isAncestorOf(window->resultsPanel()));
        QVERIFY(!window->resultsPanel()->hasRun());
        // The form's fields are all still there, empty.
        for (const QString& name : all_fields)
            QCOMPARE(field(w(), name.toLatin1().constData()), QString());
        // Within a 1366 x 768 screen less its task bar (1366 x 728 available).
        const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
        QVERIFY2(least.width() <= 1366 && least.height() <= 728,
                 qPrintable(QStringLiteral("%1 x %2").arg(least.width()).arg(least.height())));
    }

    // Every edit that empties the reach length empties the panel too.
    void editsEmptyThePanel_data() {
        QTest::addColumn<QString>("edit"); // "lineEdit_x=text" typed, or "list=item" chosen
        QTest::newRow("stream width") << "lineEdit_streamWidth=12";
        QTest::newRow("stream velocity") << "lineEdit_streamVelocity=2";
        QTest::newRow("slope") << "lineEdit_slope=1";
        QTest::newRow("application rate") << "lineEdit_applicationRate=6";
        QTest::newRow("drop length") << "lineEdit_rectangleLength=40";
        QTest::newRow("product") << "comboBox_product=Phos-Chek LC-95A-R";
        QTest::newRow("shape") << "comboBox_shape=Circle";
    }
    void editsEmptyThePanel() {
        QFETCH(QString, edit);
        calculate();
        auto* panel = window->resultsPanel();
        QVERIFY(panel->hasRun());
        QVERIFY(!panel->profilePlot()->isEmpty());
        QVERIFY(!panel->historyPlot()->isEmpty());

        const QString name = edit.section('=', 0, 0), value = edit.section('=', 1);
        boxes->capture([&] {
            if (name.startsWith("comboBox"))
                choose(w(), name.toLatin1().constData(), value);
            else
                type(w(), name.toLatin1().constData(), value);
        });
        QCOMPARE(field(w(), "lineEdit_reachLength"), QString());
        QVERIFY(!panel->hasRun());
        QVERIFY(panel->profilePlot()->isEmpty());
        QVERIFY(panel->historyPlot()->isEmpty());
        QCOMPARE(panel->historyPlot()->curvePoints(), 0);
    }
};

QTEST_MAIN(ResultsWindowTest)
#include "test_results_window.moc"
