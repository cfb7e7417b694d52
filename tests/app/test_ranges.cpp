// The uncertainty range in the window: the "Ranges…" dialog's refusals, a run
// on the worker thread shown in the results panel, Cancel, a range that is
// fixed everywhere giving the single run's figures exactly, and edits during a
// run, after which no result of the old inputs may appear.

#include "RangePlot.hpp"
#include "RangesDialog.hpp"
#include "ResultsPanel.hpp"
#include "two_step.hpp"
#include "window_testkit.hpp"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <chrono>
#include <limits>
#include <memory>
#include <thread>

using namespace testkit;
using solmet::app::RangedInput;

namespace {

const QString g75 = QStringLiteral("Phos-Chek G75-F - Historic");

// The example's stream width from 8 to 12 ft, everything else as on the form.
solmet::RunRanges exampleRanges(std::size_t product, solmet::Range width = {8, 12}) {
    solmet::RunRanges in;
    in.shape = solmet::Shape::rectangle;
    in.drop_length = solmet::Range::fixed(30);
    in.drop_width = solmet::Range::fixed(10);
    in.product = product;
    in.rate = solmet::Range::fixed(5.95);
    in.width = width;
    in.depth = solmet::Range::fixed(1);
    in.velocity = solmet::Range::fixed(1);
    return in;
}

} // namespace

class RangesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<BoxWatcher> boxes;
    std::unique_ptr<AppWindow> window;
    QWidget* w() { return window.get(); }
    std::size_t product = 0;

    // The example typed into the form, with its load computed.
    void fillExample() {
        boxes->capture([&] {
            choose(w(), "comboBox_shape", "Rectangle");
            choose(w(), "comboBox_product", g75);
            typeAll(w(), {"lineEdit_rectangleLength=30", "lineEdit_rectangleWidth=10",
                          "lineEdit_applicationRate=5.95", "lineEdit_streamWidth=10",
                          "lineEdit_streamDepth=1", "lineEdit_streamVelocity=1"});
            click(w(), "pushButton_computeLoad");
        });
        product = static_cast<std::size_t>(combo(w(), "comboBox_product")->currentIndex());
    }

    void waitForRange() {
        QTRY_VERIFY_WITH_TIMEOUT(!window->rangesRunning(), 30000);
        QCoreApplication::processEvents();
    }

  private slots:
    void init() { openWindow(boxes, window); }
    void cleanup() { closeWatched(boxes, window); }

    // Each typed value is read by the field rules and refused with the input,
    // its unit and the end named.
    void dialogRefusals_data() {
        QTest::addColumn<QString>("input"); // field name, "low,high"; or samples= / seed=
        QTest::addColumn<QString>("refusal");
        QTest::newRow("not a number") << "width=abc,12"
                                      << "Stream Width (feet), low \"abc\": Not a number: type a "
                                         "decimal number with \".\" as the decimal point.";
        QTest::newRow("negative") << "depth=-1,2"
                                  << "Stream Depth (feet), low \"-1\": Negative: this value "
                                     "cannot be below zero.";
        QTest::newRow("high not finite") << "velocity=1,inf"
                                         << "Stream Velocity (feet per second), high \"inf\": Not "
                                            "a finite number: type a decimal number.";
        QTest::newRow("zero width") << "width=0,12"
                                    << "Stream Width (feet), low \"0\": Zero: this value has to "
                                       "be greater than zero for a calculation.";
        QTest::newRow("low above high") << "velocity=2,1.5"
                                        << "Stream Velocity (feet per second): the low \"2\" is "
                                           "above the high \"1.5\".";
        QTest::newRow("one end blank")
            << "rate=5,"
            << "Application Rate (gallons per 100 square feet): give both a low and a high, or "
               "leave both blank to keep the form's value.";
        QTest::newRow("slope too steep")
            << "slope=1,200"
            << "Slope (percent), high \"200\": Outside 1e-7 to 100 percent: no river is that flat "
               "or that steep (leave the slope empty, or 0, when it is not known).";
        QTest::newRow("drop dimension") << "dropLength=40,x"
                                        << "Length (feet), high \"x\": Not a number: type a "
                                           "decimal number with \".\" as the decimal point.";
        QTest::newRow("no samples") << "samples=0"
                                    << "Samples, \"0\": type a whole number from 1 to 20000.";
        QTest::newRow("samples not whole") << "samples=12.5"
                                           << "Samples, \"12.5\": type a whole number from 1 to "
                                              "20000.";
        QTest::newRow("negative seed") << "seed=-3"
                                       << "Seed, \"-3\": type a whole number from 0 to "
                                          "18446744073709551615.";
    }
    void dialogRefusals() {
        QFETCH(QString, input);
        QFETCH(QString, refusal);
        solmet::app::RangesDialog dialog(exampleRangeForm());
        const QString name = input.section('=', 0, 0), value = input.section('=', 1);
        if (name == "samples") {
            dialog.samplesField()->setText(value);
        } else if (name == "seed") {
            dialog.seedField()->setText(value);
        } else {
            auto* low = dialog.findChild<QLineEdit*>("lineEdit_low_" + name);
            auto* high = dialog.findChild<QLineEdit*>("lineEdit_high_" + name);
            QVERIFY(low && high);
            low->setText(value.section(',', 0, 0));
            high->setText(value.section(',', 1));
        }
        QCOMPARE(dialog.refusal().value_or(QString()), refusal);
        // Run tells it in an "Error" box and the dialog stays open.
        dialog.show();
        const auto seen = boxes->capture([&] {
            QTest::mouseClick(dialog.findChild<QPushButton*>("pushButton_runRanges"),
                              Qt::LeftButton);
        });
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].title, QString("Error"));
        QCOMPARE(seen[0].text, refusal);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    // Blank ends keep the form's values; a form value that cannot be used is
    // refused, unless a range replaces it.
    void dialogKeepsTheFormsValues() {
        solmet::app::RangesDialog dialog(exampleRangeForm());
        QVERIFY(!dialog.refusal());
        dialog.lowField(RangedInput::width)->setText("8");
        dialog.highField(RangedInput::width)->setText(" 12 ");
        dialog.lowField(RangedInput::slope)->setText("0.1");
        dialog.highField(RangedInput::slope)->setText("2");
        dialog.samplesField()->setText("16");
        dialog.seedField()->setText("7");
        QVERIFY(!dialog.refusal());
        const solmet::app::RangeRequest r = dialog.request();
        QCOMPARE(r.samples, std::size_t(16));
        QCOMPARE(r.seed, std::uint64_t(7));
        QCOMPARE(r.ranges.product, std::size_t(3));
        COMPARE_EXACT(r.ranges.drop_length.low, 30);
        COMPARE_EXACT(r.ranges.drop_length.high, 30);
        COMPARE_EXACT(r.ranges.rate.low, 5.95);
        COMPARE_EXACT(r.ranges.width.low, 8);
        COMPARE_EXACT(r.ranges.width.high, 12);
        QVERIFY(r.ranges.slope_pct);
        COMPARE_EXACT(r.ranges.slope_pct->high, 2);
        QVERIFY(!dialog.lowField(RangedInput::radius)); // not the form's shape

        auto form = exampleRangeForm();
        form.inputs[4].text = "";     // depth
        form.inputs[5].text = "fast"; // velocity
        solmet::app::RangesDialog missing(form);
        QCOMPARE(missing.refusal().value_or(QString()),
                 QString("Stream Depth (feet) is empty on the form: type it there, or give a low "
                         "and a high here."));
        missing.lowField(RangedInput::depth)->setText("1");
        missing.highField(RangedInput::depth)->setText("1");
        QCOMPARE(missing.refusal().value_or(QString()),
                 QString("Stream Velocity (feet per second) on the form, \"fast\": Not a number: "
                         "type a decimal number with \".\" as the decimal point."));
    }

    // The Tools menu sits before Information; its dialog shows the form's
    // values, and Run starts the range on the worker thread.
    void menuOpensTheDialogAndRuns() {
        fillExample();
        const QList<QAction*> top = window->menuBar()->actions();
        const int tools = top.indexOf(w()->findChild<QMenu*>("menuTools")->menuAction());
        const int info = top.indexOf(w()->findChild<QMenu*>("menuInformation")->menuAction());
        QVERIFY(tools >= 0 && tools + 1 == info);
        auto* action = w()->findChild<QAction*>("actionRanges");
        QCOMPARE(action->text(), QString("Ranges…"));

        QString product_shown;
        const auto seen = boxes->capture(
            [&] { action->trigger(); },
            [&](const SeenBox& box) {
                auto* dialog = qobject_cast<solmet::app::RangesDialog*>(box.widget.data());
                if (!dialog) return;
                product_shown = dialog->findChild<QLabel*>("label_fixedProduct")->text();
                dialog->lowField(RangedInput::width)->setText("9");
                dialog->highField(RangedInput::width)->setText("11");
                dialog->samplesField()->setText("12");
                QTest::mouseClick(dialog->findChild<QPushButton*>("pushButton_runRanges"),
                                  Qt::LeftButton);
            });
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].title, QString("Ranges"));
        QCOMPARE(product_shown, g75);
        QVERIFY(window->rangesRunning() || window->resultsPanel()->hasRange());
        QVERIFY(!action->isEnabled() || window->resultsPanel()->hasRange());
        waitForRange();
        QVERIFY(window->resultsPanel()->hasRange());
        QCOMPARE(window->resultsPanel()->range().samples, std::size_t(12));
        QVERIFY(action->isEnabled());
    }

    void menuRefusesWithoutShapeOrProduct() {
        auto* action = w()->findChild<QAction*>("actionRanges");
        auto seen = boxes->capture([&] { action->trigger(); });
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].text, QString("Choose an Errant Drop Shape!"));
        choose(w(), "comboBox_shape", "Circle");
        seen = boxes->capture([&] { action->trigger(); });
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].text, QString("Choose a Product!"));
    }

    // The samples run off the GUI thread, the progress goes up to the count,
    // and the panel shows the percentiles, the counts and both distributions.
    void runsOnTheWorkerThreadAndShowsPercentiles() {
        fillExample();
        std::atomic<bool> off_gui_thread{false};
        std::atomic<int> progress_calls{0};
        QThread* gui = QThread::currentThread();
        window->setRangeRunner([&](const solmet::RangeInputs& in, solmet::RangeOptions options) {
            off_gui_thread = QThread::currentThread() != gui;
            auto forward = options.progress;
            options.progress = [&, forward](std::size_t done, std::size_t total) {
                ++progress_calls;
                forward(done, total);
            };
            return solmet::run_uncertainty_range(in, options);
        });
        window->startRanges(exampleRanges(product), 16, solmet::default_range_seed);
        auto* progress = w()->findChild<QProgressDialog*>("progressDialog_ranges");
        QVERIFY(progress);
        QCOMPARE(progress->maximum(), 16);
        QVERIFY(!progress->isModal());
        waitForRange();
        QVERIFY(off_gui_thread);
        QCOMPARE(progress_calls.load(), 16);
        QTRY_VERIFY(!w()->findChild<QProgressDialog*>("progressDialog_ranges"));

        auto* panel = window->resultsPanel();
        QVERIFY(panel->hasRange());
        const auto& r = panel->range();
        QCOMPARE(r.samples, std::size_t(16));
        QCOMPARE(r.ran + r.failed, std::size_t(16));
        QCOMPARE(r.reach_samples_ft.size(), r.ran);
        QVERIFY(r.reach_ft.min <= r.reach_ft.p5 && r.reach_ft.p5 <= r.reach_ft.p50 &&
                r.reach_ft.p50 <= r.reach_ft.p95 && r.reach_ft.p95 <= r.reach_ft.max);
        QVERIFY(r.reach_ft.min < r.reach_ft.max); // the width's range shows
        QVERIFY(r.exposure_s.min <= r.exposure_s.p50 && r.exposure_s.p50 <= r.exposure_s.max);
        for (const char* cell : {"label_range_reachFt_p5", "label_range_reachMiles_p50",
                                 "label_range_exposure_p95", "label_range_exposure_max"})
            QVERIFY2(!panel->findChild<QLabel*>(cell)->text().isEmpty(), cell);
        QCOMPARE(panel->findChild<QLabel*>("label_rangeSamples")->text(),
                 QStringLiteral("16 samples, seed %1: %2 ran, %3 failed")
                     .arg(solmet::default_range_seed)
                     .arg(r.ran)
                     .arg(r.failed));
        QVERIFY(panel->findChild<QWidget*>("groupBox_range")->isVisibleTo(panel));
        QVERIFY(!panel->reachRangePlot()->isEmpty());
        QVERIFY(!panel->exposureRangePlot()->isEmpty());

        const auto lines = panel->rangeLines();
        QCOMPARE(lines.size(), 14);
        QCOMPARE(lines[3].first, QString("Affected reach, median"));
        QVERIFY(lines[3].second.endsWith(")")); // "... ft, x mi (y km)"
        QCOMPARE(lines[8].first, QString("Longest exposure, median"));
        // The field-data reach over the same samples, in the panel, the
        // copied lines and the report alike.
        QCOMPARE(r.field.counted + r.field.unavailable, r.ran);
        QVERIFY(r.field.counted > 0);
        QVERIFY(r.field.reach_ft.min <= r.field.reach_ft.p5 &&
                r.field.reach_ft.p5 <= r.field.reach_ft.p50 &&
                r.field.reach_ft.p50 <= r.field.reach_ft.p95 &&
                r.field.reach_ft.p95 <= r.field.reach_ft.max);
        QCOMPARE(lines[12].first, QString("Field-data estimate (Jobson 1996)"));
        QVERIFY2(lines[12].second.startsWith(QString::fromUtf8("5th\u201395th percentile ")) &&
                     lines[12].second.contains(" mi, median ") &&
                     lines[12].second.contains("(fitted without Q/Qa"),
                 qPrintable(lines[12].second));
        QCOMPARE(panel->findChild<QLabel*>("label_rangeField")->text(),
                 "Field-data estimate (Jobson 1996): " + lines[12].second);
        QCOMPARE(lines[1],
                 qMakePair(QString("Samples"), QStringLiteral("16, seed %1 (Latin hypercube)")
                                                   .arg(solmet::default_range_seed)));

        // The report of the case shows the same percentiles.
        const auto report = window->reportContent().range;
        QCOMPARE(lines[0], qMakePair(QString("Inputs varied"),
                                     QString("Stream Width (feet) 8.0 to 12.0; every other input "
                                             "as on the form")));
        QCOMPARE(report.size(), lines.size());
        for (int k = 0; k < lines.size(); ++k) {
            QCOMPARE(report[k].label, lines[k].first);
            QCOMPARE(report[k].value, lines[k].second);
        }
    }

    // Failed samples are counted and grouped by reason in the panel and in
    // the report's lines; with none that ran, the percentiles read "-".
    void failedSamplesShowTheirReasons_data() {
        QTest::addColumn<int>("ran");
        QTest::newRow("some ran") << 7;
        QTest::newRow("none ran") << 0;
    }
    void failedSamplesShowTheirReasons() {
        QFETCH(int, ran);
        fillExample();
        const std::size_t failed = 10 - ran;
        window->setRangeRunner([&](const solmet::RangeInputs&, const solmet::RangeOptions&) {
            solmet::RangeResult r;
            r.samples = 10;
            r.ran = ran;
            r.failed = failed;
            const double nan = std::numeric_limits<double>::quiet_NaN();
            r.reach_ft = ran ? solmet::Spread{300, 400, 500, 250, 520}
                             : solmet::Spread{nan, nan, nan, nan, nan};
            r.exposure_s = ran ? solmet::Spread{100, 200, 300, 90, 310}
                               : solmet::Spread{nan, nan, nan, nan, nan};
            r.failures = {{"NetworkRangeError", "beyond the last stream order", failed - 1, 0},
                          {"InputError", "Slope (percent) is 200", 1, 3}};
            for (int i = 0; i < 10; ++i) {
                solmet::SampleOutcome o;
                o.done = true;
                o.ran = i < ran;
                o.reach_ft = 250 + 30 * i;
                o.exposure_s = 90 + 20 * i;
                r.outcomes.push_back(o);
            }
            return r;
        });
        window->startRanges(exampleRanges(product), 10, solmet::default_range_seed);
        waitForRange();
        auto* panel = window->resultsPanel();
        QVERIFY(panel->hasRange());
        QCOMPARE(panel->findChild<QLabel*>("label_rangeSamples")->text(),
                 QStringLiteral("10 samples, seed %1: %2 ran, %3 failed")
                     .arg(solmet::default_range_seed)
                     .arg(ran)
                     .arg(failed));
        QCOMPARE(panel->findChild<QLabel*>("label_rangeFailures")->text(),
                 QStringLiteral("%1 × NetworkRangeError: beyond the last stream order\n"
                                "1 × InputError: Slope (percent) is 200")
                     .arg(failed - 1));
        const auto lines = panel->rangeLines();
        QCOMPARE(lines.last().first, QString("Failed samples"));
        QCOMPARE(lines.last().second,
                 QStringLiteral("%1; %2 × NetworkRangeError: beyond the last stream order; 1 × "
                                "InputError: Slope (percent) is 200")
                     .arg(failed)
                     .arg(failed - 1));
        const QString p50 = panel->findChild<QLabel*>("label_range_reachFt_p50")->text();
        const QString exposure = panel->findChild<QLabel*>("label_range_exposure_max")->text();
        QCOMPARE(p50, ran ? QString("400") : QString("-"));
        QCOMPARE(exposure, ran ? QString("5:10 min") : QString("-"));
        QCOMPARE(lines[2].second, ran ? QString("300 ft, 0.0568 mi (0.0914 km)") : QString("-"));
        QCOMPARE(panel->reachRangePlot()->isEmpty(), ran == 0);
    }

    // The bar follows the samples while they run, and the window answers
    // meanwhile: what is typed into the point of interest's field is taken
    // at once.
    void progressMovesWhileTheWindowAnswers() {
        fillExample();
        std::atomic<bool> release{false};
        window->setRangeRunner([&](const solmet::RangeInputs& in, const solmet::RangeOptions& o) {
            auto result = solmet::run_uncertainty_range(in, o);
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return result;
        });
        window->startRanges(exampleRanges(product), 12, solmet::default_range_seed);
        auto* progress = w()->findChild<QProgressDialog*>("progressDialog_ranges");
        QVERIFY(progress && progress->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(progress->value(), 12, 10000);
        QVERIFY(window->rangesRunning());
        QVERIFY(!w()->findChild<QAction*>("actionRanges")->isEnabled());
        auto* point = window->resultsPanel()->findChild<QLineEdit*>("lineEdit_pointOfInterest");
        QTest::keyClicks(point, "1500");
        QCOMPARE(point->text(), QString("1500"));
        QVERIFY(!window->resultsPanel()->hasRange());
        release = true;
        waitForRange();
        QVERIFY(window->resultsPanel()->hasRange()); // the point is no input of the range
    }

    // Low equal to high everywhere: every percentile is the single run's
    // figure, bit for bit, and the panel writes it as the form does.
    void degenerateRangeIsTheSingleRun() {
        fillExample();
        QVERIFY(boxes->capture([&] { click(w(), "pushButton_computeLength"); }).isEmpty());
        const solmet::RunResult single = solmet::compute_run(
            {{{solmet::Shape::rectangle, 30, 10}, product, 5.95}, {10, 1, 1, std::nullopt}});
        window->startRanges(exampleRanges(product, solmet::Range::fixed(10)), 8,
                            solmet::default_range_seed);
        waitForRange();
        auto* panel = window->resultsPanel();
        QVERIFY(panel->hasRange());
        const auto& r = panel->range();
        QCOMPARE(r.failed, std::size_t(0));
        for (double v :
             {r.reach_ft.p5, r.reach_ft.p50, r.reach_ft.p95, r.reach_ft.min, r.reach_ft.max})
            COMPARE_EXACT(v, single.reach.trace.L3);
        for (double v : {r.exposure_s.p5, r.exposure_s.p50, r.exposure_s.p95, r.exposure_s.min,
                         r.exposure_s.max})
            COMPARE_EXACT(v, single.reach.trace.temax);
        QCOMPARE(panel->findChild<QLabel*>("label_range_reachFt_p50")->text(),
                 field(w(), "lineEdit_reachLength"));
    }

    // Cancel right away: the run stops early and no range is shown.
    void cancelStopsTheRun() {
        fillExample();
        std::atomic<bool> cancelled{false};
        std::atomic<std::size_t> finished{0};
        window->setRangeRunner([&](const solmet::RangeInputs& in, const solmet::RangeOptions& o) {
            auto result = solmet::run_uncertainty_range(in, o);
            cancelled = result.cancelled;
            finished = result.ran + result.failed;
            return result;
        });
        const std::size_t samples = 20000;
        window->startRanges(exampleRanges(product), samples, solmet::default_range_seed);
        auto* progress = w()->findChild<QProgressDialog*>("progressDialog_ranges");
        QVERIFY(progress && progress->isVisible());
        QPushButton* cancel = progress->findChild<QPushButton*>();
        QVERIFY(cancel);
        QTest::mouseClick(cancel, Qt::LeftButton);
        waitForRange();
        QVERIFY(cancelled);
        QVERIFY2(finished < samples / 2, qPrintable(QString::number(finished)));
        auto* panel = window->resultsPanel();
        QVERIFY(!panel->hasRange());
        QVERIFY(panel->rangeLines().isEmpty());
        QVERIFY(panel->findChild<QLabel*>("label_rangeSamples")->text().startsWith("Cancelled"));
    }

    // An edit while the samples run: the run's result belongs to the old
    // inputs and never appears, even from a run that ignores the cancel.
    void editDuringTheRunDropsTheResult_data() {
        QTest::addColumn<QString>("edit"); // "lineEdit_x=text" typed, or "list=item" chosen
        QTest::newRow("stream width") << "lineEdit_streamWidth=12";
        QTest::newRow("slope") << "lineEdit_slope=1";
        QTest::newRow("application rate") << "lineEdit_applicationRate=6";
        QTest::newRow("drop width") << "lineEdit_rectangleWidth=12";
        QTest::newRow("product") << "comboBox_product=Phos-Chek LC-95A-R";
        QTest::newRow("shape") << "comboBox_shape=Circle";
    }
    void editDuringTheRunDropsTheResult() {
        QFETCH(QString, edit);
        fillExample();
        // A range shown from an earlier run goes with the edit too.
        window->startRanges(exampleRanges(product), 8, solmet::default_range_seed);
        waitForRange();
        QVERIFY(window->resultsPanel()->hasRange());

        std::atomic<bool> release{false}, returned{false};
        window->setRangeRunner([&](const solmet::RangeInputs& in, solmet::RangeOptions o) {
            o.cancel = nullptr; // a run that finishes whatever happens
            auto result = solmet::run_uncertainty_range(in, o);
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            returned = true;
            return result;
        });
        window->startRanges(exampleRanges(product), 8, solmet::default_range_seed);
        QVERIFY(!window->resultsPanel()->hasRange());
        QTest::qWait(20); // the window answers while the samples run

        const QString name = edit.section('=', 0, 0), value = edit.section('=', 1);
        boxes->capture([&] {
            if (name.startsWith("comboBox"))
                choose(w(), name.toLatin1().constData(), value);
            else
                type(w(), name.toLatin1().constData(), value);
        });
        QVERIFY(window->rangesRunning());
        release = true;
        waitForRange();
        QVERIFY(returned);
        auto* panel = window->resultsPanel();
        QVERIFY(!panel->hasRange());
        QVERIFY(!panel->findChild<QWidget*>("groupBox_range")->isVisibleTo(panel));
        QVERIFY(panel->reachRangePlot()->isEmpty());
        QVERIFY(w()->findChild<QAction*>("actionRanges")->isEnabled());
    }

    // Everything fixed (blank ends, or a low equal to its high): the dialog
    // says the range would be the single result and runs nothing.
    void nothingVariedIsNotRun_data() {
        QTest::addColumn<QString>("low");
        QTest::addColumn<QString>("high");
        QTest::newRow("every end blank") << ""
                                         << "";
        QTest::newRow("low equal to high") << "10"
                                           << "10";
    }
    void nothingVariedIsNotRun() {
        QFETCH(QString, low);
        QFETCH(QString, high);
        fillExample();
        bool ran = false;
        window->setRangeRunner([&](const solmet::RangeInputs& in, const solmet::RangeOptions& o) {
            ran = true;
            return solmet::run_uncertainty_range(in, o);
        });
        bool still_open = false;
        const auto seen = boxes->capture(
            [&] { w()->findChild<QAction*>("actionRanges")->trigger(); },
            [&](const SeenBox& box) {
                auto* dialog = qobject_cast<solmet::app::RangesDialog*>(box.widget.data());
                if (!dialog) return; // the box it raises: answered OK
                dialog->lowField(RangedInput::width)->setText(low);
                dialog->highField(RangedInput::width)->setText(high);
                // The box Run raises is captured and answered while the
                // click is still in progress.
                QTest::mouseClick(dialog->findChild<QPushButton*>("pushButton_runRanges"),
                                  Qt::LeftButton);
                still_open = dialog->isVisible();
                dialog->reject();
            });
        QVERIFY2(seen.size() == 2, qPrintable(describe(seen)));
        const QList<SeenBox> told{seen[1]};
        QCOMPARE(told[0].title, QString("Ranges"));
        QCOMPARE(told[0].icon, QMessageBox::Information);
        QVERIFY2(told[0].text.startsWith("All inputs are fixed: the range is the single result"),
                 qPrintable(told[0].text));
        QVERIFY(still_open);
        QVERIFY(!window->rangesRunning());
        QVERIFY(!ran);
        QVERIFY(!window->resultsPanel()->hasRange());
    }

    // The dialog keeps its lows, highs, samples and seed from one run to the
    // next, and they change the case.
    void settingsStayBetweenRuns() {
        fillExample();
        const auto run = [&](const std::function<void(solmet::app::RangesDialog*)>& act) {
            boxes->capture([&] { w()->findChild<QAction*>("actionRanges")->trigger(); },
                           [&](const SeenBox& box) {
                               auto* d =
                                   qobject_cast<solmet::app::RangesDialog*>(box.widget.data());
                               if (d) act(d);
                           });
            waitForRange();
        };
        window->setWindowModified(false);
        run([](solmet::app::RangesDialog* d) {
            d->lowField(RangedInput::depth)->setText("0.8");
            d->highField(RangedInput::depth)->setText("1.2");
            d->samplesField()->setText("6");
            d->seedField()->setText("99");
            QTest::mouseClick(d->findChild<QPushButton*>("pushButton_runRanges"), Qt::LeftButton);
        });
        QVERIFY(window->isWindowModified());
        QCOMPARE(window->resultsPanel()->range().seed, std::uint64_t(99));
        QStringList shown;
        run([&](solmet::app::RangesDialog* d) {
            shown = QStringList{d->lowField(RangedInput::depth)->text(),
                                d->highField(RangedInput::depth)->text(), d->samplesField()->text(),
                                d->seedField()->text(), d->lowField(RangedInput::width)->text()};
            d->reject();
        });
        QCOMPARE(shown, (QStringList{"0.8", "1.2", "6", "99", ""}));
        QVERIFY(window->rangeSettings());
        QCOMPARE(window->rangeSettings()->low.at("depth_ft"), std::string("0.8"));
    }

    // What a range rests on is shown with its percentiles: in the panel, and
    // in the report, whose Inputs table marks each varied input with its
    // range and which carries both cumulative plots.
    void rangeShowsWhatItRestsOn() {
        fillExample();
        QVERIFY(boxes->capture([&] { click(w(), "pushButton_computeLength"); }).isEmpty());
        solmet::RunRanges ranges = exampleRanges(product, {3, 5});
        ranges.depth = {0.5, 8}; // a factor of 16: sampled evenly in log
        window->startRanges(ranges, 12, 4242);
        waitForRange();
        auto* panel = window->resultsPanel();
        QVERIFY(panel->hasRange());
        const QString varied = panel->findChild<QLabel*>("label_rangeVaried")->text();
        QCOMPARE(varied, QString("Varied: Stream Width (feet) 3.0 to 5.0; Stream Depth (feet) 0.5 "
                                 "to 8.0 (even in log); every other input as on the form"));
        QVERIFY(panel->findChild<QLabel*>("label_rangeSamples")
                    ->text()
                    .startsWith("12 samples, seed 4242: "));

        const solmet::app::ReportContent report = window->reportContent();
        const auto row = [&](const QString& label) {
            for (const auto& l : report.inputs)
                if (l.label == label) return l.value;
            return QString("<none>");
        };
        QCOMPARE(row("Stream Width (feet)"), QString("10 (varied 3.0 to 5.0 in the uncertainty "
                                                     "range)"));
        QCOMPARE(row("Stream Depth (feet)"), QString("1 (varied 0.5 to 8.0 in the uncertainty "
                                                     "range)"));
        QCOMPARE(row("Stream Velocity (feet per second)"), QString("1"));
        QCOMPARE(report.range[0].value, varied.mid(QString("Varied: ").size()));
        QCOMPARE(report.range[1].value, QString("12, seed 4242 (Latin hypercube)"));
        int range_figures = 0;
        for (const auto& f : report.figures)
            if (f.caption.startsWith("Uncertainty range")) {
                ++range_figures;
                QVERIFY(!f.image.isNull());
                QVERIFY(f.image.width() > 1.5 * f.image.height()); // the two plots side by side
            }
        QCOMPARE(range_figures, 1);

        QTemporaryDir dir;
        const QString pdf = dir.filePath("range.pdf");
        QVERIFY(solmet::app::write_report_pdf(report, pdf, QPageSize(QPageSize::A4)).isEmpty());
        QProcess p;
        p.start("pdftotext", {pdf, "-"});
        QVERIFY(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput())
                                 .normalized(QString::NormalizationForm_KC)
                                 .simplified();
        for (const QString& expected :
             {QString("Stream Width (feet) 10 (varied 3.0 to 5.0 in the uncertainty range)"),
              QString("Inputs varied Stream Width (feet) 3.0 to 5.0"),
              QString("12, seed 4242 (Latin hypercube)"),
              QString("Uncertainty range: the share of the samples")})
            QVERIFY2(text.contains(expected), qPrintable(expected + " not in " + text.left(3000)));
    }

    // Closing the window during a run stops the run and waits for it.
    void closingDuringARun() {
        fillExample();
        window->startRanges(exampleRanges(product), 20000, solmet::default_range_seed);
        QVERIFY(window->rangesRunning());
        window.reset();
    }
};

QTEST_MAIN(RangesTest)
#include "test_ranges.moc"
