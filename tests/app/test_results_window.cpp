// The results panel in the window: a dock on the right that leaves the form as
// it was and the window within a small laptop screen; filled by showProfile
// after Compute Length and emptied by every edit that empties the reach length.

#include "HistoryPlot.hpp"
#include "ProfilePlot.hpp"
#include "ResultsPanel.hpp"
#include "results_sample.hpp"
#include "window_testkit.hpp"

#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>

#include <cmath>
#include <memory>

using namespace testkit;
using solmet::app::PointHistory;

class ResultsWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<BoxWatcher> boxes;
    std::unique_ptr<AppWindow> window;
    QWidget* w() { return window.get(); }

    // Step 1 of the worked example: 30 ft x 10 ft of G75-F at 5.95, its
    // historic warning answered.
    void computeLoad() {
        boxes->capture([&] {
            choose(w(), "comboBox_shape", "Rectangle");
            choose(w(), "comboBox_product", "Phos-Chek G75-F - Historic");
            typeAll(w(), {"lineEdit_rectangleLength=30", "lineEdit_rectangleWidth=10",
                          "lineEdit_applicationRate=5.95"});
            click(w(), "pushButton_computeLoad");
        });
    }

    // The two-step calculation with a stand-in driver, then the panel filled
    // as Compute Length will fill it.
    void calculate() {
        window->setSpillDriver([](double, double, double, double, double, double, double) {
            return std::array<double, 2>{133.91, 281.5};
        });
        computeLoad();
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
    void init() { openWindow(boxes, window); }
    void cleanup() { closeWatched(boxes, window); }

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

    // Through the real model: Compute Length fills the panel from the
    // driver's own trace, and the point of interest is answered from it.
    void realModelFillsThePanel_data() {
        QTest::addColumn<QStringList>("stream");
        QTest::addColumn<QString>("reach"); // the form's result
        QTest::addColumn<QString>("startingOrder");
        QTest::addColumn<bool>("marched");
        QTest::newRow("stays in its order")
            << QStringList{"lineEdit_streamWidth=10", "lineEdit_streamDepth=1",
                           "lineEdit_streamVelocity=1"}
            << "281"
            << "3" << false;
        QTest::newRow("small creek, march")
            << QStringList{"lineEdit_streamWidth=1", "lineEdit_streamDepth=0.2",
                           "lineEdit_streamVelocity=0.5"}
            << ""
            << "1" << true;
    }
    void realModelFillsThePanel() {
        QFETCH(QStringList, stream);
        QFETCH(QString, reach);
        QFETCH(QString, startingOrder);
        QFETCH(bool, marched);
        computeLoad();
        typeAll(w(), stream);
        QVERIFY(boxes->capture([&] { click(w(), "pushButton_computeLength"); }).isEmpty());
        if (!reach.isEmpty()) QCOMPARE(field(w(), "lineEdit_reachLength"), reach);
        auto* panel = window->resultsPanel();
        QVERIFY(panel->hasRun());
        QVERIFY(panel->profilePlot()->curvePoints() > 200);
        const auto& profile = panel->profilePlot()->profile();
        // The profile's reach is the very length the form shows, rounded.
        QCOMPARE(field(w(), "lineEdit_reachLength"),
                 QString::number(std::nearbyint(profile.reach_ft), 'f', 0));
        QCOMPARE(profile.confluences.empty(), !marched);
        QCOMPARE(panel->findChild<QLabel*>("label_startingOrder")->text().contains(startingOrder),
                 true);
        // Beside the model's curve, the field relation's, labelled; and its
        // reach beside the model's among the figures.
        QVERIFY(!panel->profilePlot()->fieldStretches().empty());
        QVERIFY(panel->profilePlot()->fieldLabel().startsWith("Field data (Jobson 1996)"));
        QVERIFY(panel->findChild<QLabel*>("label_fieldEstimate")
                    ->text()
                    .contains("; the model's reach is "));

        // Enter in the point field asks the model for the history there.
        const double x = profile.reach_ft / 2;
        QVERIFY(boxes
                    ->capture([&] {
                        type(w(), "lineEdit_pointOfInterest", QString::number(x, 'f', 0));
                        QTest::keyClick(edit(w(), "lineEdit_pointOfInterest"), Qt::Key_Return);
                    })
                    .isEmpty());
        QVERIFY(!panel->historyPlot()->isEmpty());
        const auto& h = panel->historyPlot()->history();
        QVERIFY(h.arrival_s && h.clear_s);
        QVERIFY(*h.arrival_s <= h.peak_s && h.peak_s <= *h.clear_s);
        QVERIFY(h.peak_mg_l > h.Ct_mg_l);
    }

    // The model's note that the flow is not rough turbulent shows in the
    // status bar with the results, and goes with them.
    void flowNoteInTheStatusBar() {
        computeLoad();
        typeAll(w(), {"lineEdit_streamWidth=1", "lineEdit_streamDepth=0.5",
                      "lineEdit_streamVelocity=1", "lineEdit_slope=1e-7"});
        QVERIFY(boxes->capture([&] { click(w(), "pushButton_computeLength"); }).isEmpty());
        QVERIFY2(window->statusBar()->currentMessage().contains("not rough turbulent"),
                 qPrintable(window->statusBar()->currentMessage()));
        type(w(), "lineEdit_slope", "1");
        QCOMPARE(window->statusBar()->currentMessage(), QString());
    }
};

QTEST_MAIN(ResultsWindowTest)
#include "test_results_window.moc"
