// The table of points of interest in the results panel: each row equals the
// point field's answer at the same distance; rows are added, removed and
// moved by buttons and keys; a distance typed wrong is marked; times are on
// the clock of the incident's drop time, or after the drop, as the headers
// say; the rows empty with the calculation; a click on the profile adds a
// row; a range adds its extremes at each point.

#include "HistoryPlot.hpp"
#include "ProfilePlot.hpp"
#include "ResultsPanel.hpp"
#include "case_file.hpp"
#include "field_text.hpp"
#include "readable.hpp"
#include "results_sample.hpp"
#include "two_step.hpp"
#include "window_testkit.hpp"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <qwt_plot_canvas.h>
#include <qwt_scale_map.h>

#include <cstdlib>
#include <ctime>
#include <memory>

using namespace testkit;
using solmet::app::HistoryData;
using solmet::app::PointHistory;
using solmet::app::PointsTable;
using solmet::app::ResultsPanel;

namespace {

using Points = QList<PointsTable::Point>;

// The answer at a point, field by field: equal means the same doubles.
bool sameHistory(const PointHistory& a, const PointHistory& b) {
    if (a.index() != b.index()) return false;
    if (const auto* refusal = std::get_if<std::string>(&a)) return *refusal == std::get<1>(b);
    const HistoryData& x = std::get<HistoryData>(a);
    const HistoryData& y = std::get<HistoryData>(b);
    return x.distance_ft == y.distance_ft && x.order == y.order && x.times_s == y.times_s &&
           x.conc_mg_l == y.conc_mg_l && x.arrival_s == y.arrival_s && x.peak_s == y.peak_s &&
           x.peak_mg_l == y.peak_mg_l && x.clear_s == y.clear_s && x.Ct_mg_l == y.Ct_mg_l;
}

QStringList rowTexts(QTableWidget* grid, int row) {
    QStringList cells;
    for (int c = 0; c < grid->columnCount(); ++c)
        cells << (grid->item(row, c) ? grid->item(row, c)->text() : QString());
    return cells;
}

QStringList headers(QTableWidget* grid) {
    QStringList h;
    for (int c = 0; c < grid->columnCount(); ++c)
        h << grid->horizontalHeaderItem(c)->text();
    return h;
}

// A point the plume passes in 20 min, peaks at 25 min, leaves at 1:06:40.
HistoryData handMade(double x_ft) {
    HistoryData h;
    h.distance_ft = x_ft;
    h.order = 3;
    h.times_s = {0, 1200, 1500, 4000, 5000};
    h.conc_mg_l = {0, 3, 12.34, 3, 0};
    h.arrival_s = 1200;
    h.peak_s = 1500;
    h.peak_mg_l = 12.34;
    h.clear_s = 4000;
    h.Ct_mg_l = 3;
    // The field relation there: higher, its leading edge at 22:15 min, its
    // passage 1:30 h, the peak time under the tracer data's least.
    h.field = solmet::app::FieldPoint{40, 1335, 5400, true, false};
    return h;
}

const QString g75 = QStringLiteral("Phos-Chek G75-F - Historic");

} // namespace

Q_DECLARE_METATYPE(Points)

class PointsTableTest : public QObject {
    Q_OBJECT

    std::unique_ptr<BoxWatcher> boxes;
    std::unique_ptr<ResultsPanel> panel;
    QList<double> asked;
    std::function<PointHistory(double)> answer;
    sample::Stream stream;

    QTableWidget* grid() { return panel->pointsTable()->table(); }
    QLineEdit* pointField() {
        return panel->findChild<QLineEdit*>(QStringLiteral("lineEdit_pointOfInterest"));
    }
    QPushButton* panelButton(const char* name) {
        return panel->findChild<QPushButton*>(QLatin1String(name));
    }
    // The editor open on a cell of the table (closed ones wait for the event
    // loop to be deleted).
    QLineEdit* cellEditor() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (auto* e : grid()->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible() && e->hasFocus()) return e;
        return nullptr;
    }
    void showSample() { panel->showRun(sample::figures(stream), sample::profile(stream)); }
    // Types into a cell as a user does: its editor opened, the text typed,
    // Enter.
    void typeCell(int row, int column, const QString& text) {
        grid()->setFocus();
        grid()->setCurrentCell(row, column);
        grid()->editItem(grid()->item(row, column));
        QLineEdit* line = cellEditor();
        QVERIFY(line);
        line->selectAll();
        QTest::keyClicks(line, text);
        QTest::keyClick(line, Qt::Key_Return);
        // The delegate commits on Enter through the event loop.
        QCoreApplication::processEvents();
        QCOMPARE(grid()->item(row, column)->text(), text);
    }

  private slots:
    void initTestCase() {
        // The clock of a zone with daylight saving time, whatever the machine's.
        setenv("TZ", "America/Denver", 1);
        tzset();
    }
    void init() {
        boxes = std::make_unique<BoxWatcher>();
        panel = std::make_unique<ResultsPanel>();
        panel->resize(700, 1200);
        panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
        asked.clear();
        stream = sample::Stream{};
        answer = [this](double x) -> PointHistory { return sample::history(stream, x); };
        panel->setPointHistoryProvider([this](double x) {
            asked.append(x);
            return answer(x);
        });
    }
    void cleanup() {
        if (panel) closeWatched(boxes, panel);
    }

    // Each row holds, bit for bit, what the point field answers at its
    // distance: inside the starting order, at and beyond a confluence, past
    // the affected reach, and typed in miles.
    void rowsEqualTheSinglePoint_data() {
        QTest::addColumn<QString>("at");
        QTest::addColumn<double>("x_ft");
        QTest::addColumn<bool>("reached");
        QTest::newRow("inside the starting order") << "1000" << 1000.0 << true;
        QTest::newRow("at a confluence") << "4000" << 4000.0 << true;
        QTest::newRow("two confluences down") << "30000" << 30000.0 << true;
        QTest::newRow("in miles") << "1.5 mi" << 7920.0 << true;
        QTest::newRow("beyond the affected reach") << "60 mi" << 316800.0 << false;
    }
    void rowsEqualTheSinglePoint() {
        QFETCH(QString, at);
        QFETCH(double, x_ft);
        QFETCH(bool, reached);
        panel->setPoints({{"Intake", at}});
        showSample();
        QCOMPARE(asked, QList<double>{x_ft});
        const auto row = panel->pointsTable()->history(0);
        QVERIFY(row);
        pointField()->setText(QString::fromStdString(solmet::text::whole(x_ft)));
        QVERIFY(boxes->capture([&] { QTest::keyClick(pointField(), Qt::Key_Return); }).isEmpty());
        QVERIFY(panel->pointHistory());
        QVERIFY(sameHistory(*row, PointHistory(*panel->pointHistory())));
        const QStringList cells = rowTexts(grid(), 0);
        QCOMPARE(cells.size(), 7);
        QCOMPARE(cells[0], QString("Intake"));
        QCOMPARE(cells[1], at);
        const HistoryData& h = *panel->pointHistory();
        QCOMPARE(cells[3], QString::fromStdString(solmet::text::duration(h.peak_s)));
        QCOMPARE(cells[4], QString::fromStdString(solmet::text::significant(h.peak_mg_l, 3)));
        if (reached) {
            QCOMPARE(cells[2], QString::fromStdString(solmet::text::duration(*h.arrival_s)));
            QCOMPARE(cells[5], QString::fromStdString(solmet::text::duration(*h.clear_s)));
            QCOMPARE(cells[6],
                     QString::fromStdString(solmet::text::duration(*h.clear_s - *h.arrival_s)));
        } else {
            QCOMPARE(cells[2], QString("not above the toxicity value"));
            QVERIFY(h.peak_mg_l > 0 && h.peak_mg_l < stream.Ct);
            QCOMPARE(cells[5], QString("-"));
            QCOMPARE(cells[6], QString("-"));
        }
    }

    // A point the model refuses says why in its row, not in a box.
    void refusedPointSaysWhy() {
        answer = [](double) { return PointHistory(std::string("beyond stream order 10")); };
        panel->setPoints({{"Far", "900000"}});
        QVERIFY(boxes->capture([&] { showSample(); }).isEmpty());
        QCOMPARE(rowTexts(grid(), 0).mid(2),
                 QStringList({"beyond stream order 10", "-", "-", "-", "-"}));
        // Words where the arrival would be read from the left.
        QVERIFY(grid()->item(0, 2)->textAlignment() & Qt::AlignLeft);
    }

    // Times on the clock of the drop, in the drop's zone, or after the drop;
    // the headers and the note under the table say which.
    void clockOrElapsed_data() {
        QTest::addColumn<QString>("drop");
        QTest::addColumn<QString>("arrivalHeader");
        QTest::addColumn<QStringList>("times"); // arrival, peak time, clear, duration
        // The field data's peak, leading edge and passage.
        QTest::addColumn<QStringList>("field");
        QTest::newRow("no drop time")
            << ""
            << "Arrival (after the drop)"
            << QStringList{"20:00 min", "25:00 min", "1:07 h", "46:40 min"}
            << QStringList{"40.0, extrapolated", "22:15 min", "1:30 h"};
        QTest::newRow("across midnight")
            << "2026-08-14 23:50"
            << "Arrival (clock, MDT)"
            << QStringList{"Sat 00:10", "Sat 00:15", "Sat 00:57", "46:40 min"}
            << QStringList{"40.0, extrapolated", "Sat 00:12", "1:30 h"};
        // The clocks go back between the peak and the clear: every time
        // names its zone, so that 01:25 and then 01:07 read in order.
        QTest::newRow("across the autumn change")
            << "2026-11-01 01:00"
            << "Arrival (clock, zone changes from MDT)"
            << QStringList{"Sun 01:20 MDT", "Sun 01:25 MDT", "Sun 01:07 MST", "46:40 min"}
            << QStringList{"40.0, extrapolated", "Sun 01:22 MDT", "1:30 h"};
        QTest::newRow("before the autumn change")
            << "2026-10-31 23:00"
            << "Arrival (clock, MDT)"
            << QStringList{"Sat 23:20", "Sat 23:25", "Sun 00:07", "46:40 min"}
            << QStringList{"40.0, extrapolated", "Sat 23:22", "1:30 h"};
        QTest::newRow("a text that is no time")
            << "mid-afternoon"
            << "Arrival (after the drop)"
            << QStringList{"20:00 min", "25:00 min", "1:07 h", "46:40 min"}
            << QStringList{"40.0, extrapolated", "22:15 min", "1:30 h"};
    }
    void clockOrElapsed() {
        QFETCH(QString, drop);
        QFETCH(QString, arrivalHeader);
        QFETCH(QStringList, times);
        QFETCH(QStringList, field);
        answer = [](double x) -> PointHistory { return handMade(x); };
        panel->setClock(solmet::text::drop_time(drop.toStdString()));
        panel->setPoints({{"Hatchery", "11 mi"}});
        showSample();
        const QStringList h = headers(grid());
        QCOMPARE(h.size(), 7);
        QCOMPARE(h[2], arrivalHeader);
        const QString kind = arrivalHeader.mid(QStringLiteral("Arrival ").size());
        QCOMPARE(h[3], "Peak time " + kind);
        QCOMPARE(h[5], "Clear " + kind);
        QCOMPARE(h[4], QString("Peak (mg/L)"));
        QCOMPARE(h[1], QString("Distance (ft, or mi as typed)"));
        // The arrival lines up on the right with the other times.
        for (int column = 2; column < 7; ++column)
            QVERIFY2(grid()->item(0, column)->textAlignment() & Qt::AlignRight,
                     qPrintable(h[column]));
        const QStringList cells = rowTexts(grid(), 0);
        QCOMPARE(QStringList({cells[2], cells[3], cells[5], cells[6]}), times);
        QCOMPARE(cells[4], QString("12.3"));
        const QString note = panel->findChild<QLabel*>("label_pointTimes")->text();
        QVERIFY2(note.startsWith(kind.contains("clock") ? "Clock times in MDT" : "Times after"),
                 qPrintable(note));

        // The field data's columns, last, only while their box is ticked.
        auto* box = panel->findChild<QCheckBox*>("checkBox_fieldData");
        QVERIFY(box && !box->isChecked());
        box->click();
        QCOMPARE(headers(grid()).mid(7),
                 QStringList({"Field-data peak (mg/L)", "Field-data leading edge " + kind,
                              "Field-data passage (to 10 % of the peak)"}));
        QCOMPARE(rowTexts(grid(), 0).mid(7), field);
        QCOMPARE(rowTexts(grid(), 0).mid(0, 7), cells);
        box->click();
        QCOMPARE(headers(grid()), h);
        QCOMPARE(rowTexts(grid(), 0), cells);
    }

    // Add, name, place; move up and down; remove: by the buttons and by the
    // keys in the table. Every change is an edit of the case.
    void addRemoveReorder() {
        showSample();
        QSignalSpy edited(panel.get(), &ResultsPanel::pointsEdited);
        for (const char* name : {"pushButton_addPoint", "pushButton_removePoint",
                                 "pushButton_pointUp", "pushButton_pointDown"})
            QVERIFY2(!panelButton(name)->accessibleName().isEmpty(), name);
        QVERIFY(!panelButton("pushButton_removePoint")->isEnabled());

        QTest::mouseClick(panelButton("pushButton_addPoint"), Qt::LeftButton);
        // The new row's name is open for typing.
        QLineEdit* editor = cellEditor();
        QVERIFY(editor);
        QCOMPARE(QApplication::focusWidget(), editor);
        QTest::keyClicks(editor, "Town intake");
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        typeCell(0, 1, "3 mi");
        QTest::mouseClick(panelButton("pushButton_addPoint"), Qt::LeftButton);
        QTest::keyClick(cellEditor(), Qt::Key_Escape);
        typeCell(1, 0, "Hatchery");
        typeCell(1, 1, "11 mi");
        QTest::mouseClick(panelButton("pushButton_addPoint"), Qt::LeftButton);
        QTest::keyClick(cellEditor(), Qt::Key_Escape);
        typeCell(2, 0, "Diversion");
        typeCell(2, 1, "105600");
        QCOMPARE(panel->points(),
                 (Points{{"Town intake", "3 mi"}, {"Hatchery", "11 mi"}, {"Diversion", "105600"}}));
        QCOMPARE(asked, (QList<double>{15840, 58080, 105600}));
        QVERIFY(edited.count() >= 6);

        // The diversion up, by the button and then by the key.
        grid()->setCurrentCell(2, 0);
        QVERIFY(!panelButton("pushButton_pointDown")->isEnabled());
        QTest::mouseClick(panelButton("pushButton_pointUp"), Qt::LeftButton);
        grid()->setFocus();
        QTest::keyClick(grid(), Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(panel->points(),
                 (Points{{"Diversion", "105600"}, {"Town intake", "3 mi"}, {"Hatchery", "11 mi"}}));
        QCOMPARE(grid()->currentRow(), 0);
        QVERIFY(!panelButton("pushButton_pointUp")->isEnabled());
        QTest::keyClick(grid(), Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(panel->points()[1].name, QString("Diversion"));
        // The results moved with their rows.
        for (int row = 0; row < 3; ++row) {
            const double x = *panel->pointsTable()->distanceFt(row);
            QVERIFY(sameHistory(*panel->pointsTable()->history(row), sample::history(stream, x)));
        }

        // Insert adds a row from the keyboard, its name open for typing.
        grid()->setFocus();
        QTest::keyClick(grid(), Qt::Key_Insert);
        QCOMPARE(grid()->rowCount(), 4);
        QVERIFY(cellEditor());
        QTest::keyClick(cellEditor(), Qt::Key_Escape);
        grid()->setFocus();
        QTest::keyClick(grid(), Qt::Key_Delete);
        QCOMPARE(grid()->rowCount(), 3);
        grid()->setCurrentCell(1, 0);

        // Remove by the key, then the button: the next row is selected.
        const int before = edited.count();
        QTest::keyClick(grid(), Qt::Key_Delete);
        QCOMPARE(panel->points(), (Points{{"Town intake", "3 mi"}, {"Hatchery", "11 mi"}}));
        QCOMPARE(grid()->currentRow(), 1);
        QTest::mouseClick(panelButton("pushButton_removePoint"), Qt::LeftButton);
        QCOMPARE(panel->points(), (Points{{"Town intake", "3 mi"}}));
        QCOMPARE(edited.count(), before + 2);
        // Delete while a cell is being edited deletes a character, not the row.
        typeCell(0, 0, "Town intake");
        grid()->setFocus();
        grid()->editItem(grid()->item(0, 0));
        QVERIFY(cellEditor());
        QTest::keyClick(cellEditor(), Qt::Key_Delete);
        QTest::keyClick(cellEditor(), Qt::Key_Escape);
        QCOMPARE(grid()->rowCount(), 1);
    }

    // A distance typed wrong marks its cell and names the problem; the row
    // shows no results until it is put right.
    void wrongDistanceIsMarked_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("reason");
        QTest::newRow("kilometres") << "3 km"
                                    << "not a unit it takes";
        QTest::newRow("no number of miles") << "mi"
                                            << "not a number";
        QTest::newRow("zero") << "0"
                              << "greater than zero";
        QTest::newRow("negative miles") << "-2 mi"
                                        << "greater than zero";
    }
    void wrongDistanceIsMarked() {
        QFETCH(QString, typed);
        QFETCH(QString, reason);
        showSample();
        panel->setPoints({{"Intake", "1000"}});
        QSignalSpy marks(panel.get(), &ResultsPanel::pointMarkChanged);
        typeCell(0, 1, typed);
        QTableWidgetItem* cell = grid()->item(0, 1);
        QVERIFY2(cell->toolTip().contains(reason), qPrintable(cell->toolTip()));
        QVERIFY(cell->data(Qt::BackgroundRole).isValid());
        QVERIFY(!marks.isEmpty());
        QVERIFY(marks.last().at(1).toString().contains(reason));
        // The reason where the arrival would be, as the report prints it.
        QCOMPARE(rowTexts(grid(), 0).mid(2), QStringList({cell->toolTip(), "-", "-", "-", "-"}));
        QVERIFY(panel->pointsTable()->distancesFt().empty());

        typeCell(0, 1, "2 mi");
        QVERIFY(!grid()->item(0, 1)->data(Qt::BackgroundRole).isValid());
        QCOMPARE(marks.last().at(1).toString(), QString());
        QCOMPARE(panel->pointsTable()->distancesFt(), std::vector<double>{10560});
        QVERIFY(rowTexts(grid(), 0)[2] != "-");
    }

    // The rows' results go with the calculation; their points stay and are
    // computed again with the next one.
    void resultsClearWithTheRun() {
        panel->setPoints({{"A", "1000"}, {"B", "2 mi"}});
        QCOMPARE(rowTexts(grid(), 0).mid(2), QStringList({"-", "-", "-", "-", "-"}));
        QVERIFY(asked.isEmpty()); // no calculation: nothing asked
        showSample();
        QVERIFY(rowTexts(grid(), 1)[2] != "-");
        panel->clear();
        for (int row = 0; row < 2; ++row) {
            QCOMPARE(rowTexts(grid(), row).mid(2), QStringList({"-", "-", "-", "-", "-"}));
            QVERIFY(!panel->pointsTable()->history(row));
        }
        QCOMPARE(panel->points(), (Points{{"A", "1000"}, {"B", "2 mi"}}));
        asked.clear();
        showSample();
        QCOMPARE(asked, (QList<double>{1000, 10560}));
    }

    // A row selected is the point shown: the field, the history plot and the
    // profile's mark, from the row's own answer (the provider is not asked
    // again).
    void selectingARowShowsItsHistory() {
        panel->setPoints({{"A", "1000"}, {"B", "2.5 mi"}});
        showSample();
        asked.clear();
        QSignalSpy pointEdits(panel.get(), &ResultsPanel::pointEdited);
        grid()->setCurrentCell(1, 0);
        QVERIFY(asked.isEmpty());
        QCOMPARE(pointField()->text(), QString("13200"));
        QVERIFY(panel->pointHistory());
        QCOMPARE(panel->pointHistory()->distance_ft, 13200.0);
        QVERIFY(!panel->historyPlot()->isEmpty());
        QCOMPARE(panel->profilePlot()->pointMark(), std::optional<double>(13200));
        QCOMPARE(pointEdits.count(), 1); // the case's point changed
        grid()->setCurrentCell(0, 0);
        QCOMPARE(panel->pointHistory()->distance_ft, 1000.0);
    }

    // A click on the profile sets the point field and adds the point as a
    // row, asking the provider once.
    void clickOnProfileAddsARow() {
        showSample();
        panel->setPoints({{"A", "1000"}});
        asked.clear();
        QSignalSpy edited(panel.get(), &ResultsPanel::pointsEdited);
        auto* plot = panel->profilePlot();
        const QwtScaleMap xMap = plot->canvasMap(QwtPlot::xBottom);
        const QwtScaleMap yMap = plot->canvasMap(QwtPlot::yLeft);
        const QPoint at(qRound(xMap.transform(5000)), qRound(yMap.transform(stream.Ct)));
        QVERIFY(boxes->capture([&] { QTest::mouseClick(plot->canvas(), Qt::LeftButton, {}, at); })
                    .isEmpty());
        QCOMPARE(asked.size(), 1);
        QCOMPARE(grid()->rowCount(), 2);
        QCOMPARE(panel->points()[1], (PointsTable::Point{"", pointField()->text()}));
        QCOMPARE(grid()->currentRow(), 1);
        QVERIFY(
            sameHistory(*panel->pointsTable()->history(1), PointHistory(*panel->pointHistory())));
        QCOMPARE(edited.count(), 1);
    }

    // In the window, on the model: the rows equal the point field on the
    // model's own trace; a range passes the rows' distances to each sample
    // and adds the extremes beside the single run's values, ordered as
    // percentiles are.
    void rangeColumnsAfterARange() {
        panel.reset();
        std::unique_ptr<AppWindow> window;
        openWindow(boxes, window);
        QWidget* w = window.get();
        boxes->capture([&] {
            choose(w, "comboBox_shape", "Rectangle");
            choose(w, "comboBox_product", g75);
            typeAll(w, {"lineEdit_rectangleLength=30", "lineEdit_rectangleWidth=10",
                        "lineEdit_applicationRate=5.95", "lineEdit_streamWidth=10",
                        "lineEdit_streamDepth=1", "lineEdit_streamVelocity=1"});
            click(w, "pushButton_computeLoad");
            click(w, "pushButton_computeLength");
        });
        ResultsPanel* p = window->resultsPanel();
        QVERIFY(p->hasRun());
        p->setPoints({{"Near", "50"}, {"Middle", "150"}, {"Far", "2 mi"}});
        QTableWidget* table = p->pointsTable()->table();
        QCOMPARE(table->columnCount(), 7);
        for (int row = 0; row < 3; ++row) {
            const double x = *p->pointsTable()->distanceFt(row);
            p->setPoint(x);
            QVERIFY(sameHistory(*p->pointsTable()->history(row), PointHistory(*p->pointHistory())));
        }

        std::vector<double> points_m;
        window->setRangeRunner([&](const solmet::RangeInputs& in, solmet::RangeOptions o) {
            points_m = o.points_m;
            return solmet::run_uncertainty_range(in, o);
        });
        solmet::RunRanges ranges;
        ranges.shape = solmet::Shape::rectangle;
        ranges.drop_length = solmet::Range::fixed(30);
        ranges.drop_width = solmet::Range::fixed(10);
        ranges.product = static_cast<std::size_t>(combo(w, "comboBox_product")->currentIndex());
        ranges.rate = solmet::Range::fixed(5.95);
        ranges.width = {8, 12};
        ranges.depth = solmet::Range::fixed(1);
        ranges.velocity = {0.8, 1.2};
        window->startRanges(ranges, 16, solmet::default_range_seed);
        QTRY_VERIFY_WITH_TIMEOUT(!window->rangesRunning(), 30000);
        QCoreApplication::processEvents();
        QVERIFY(p->hasRange());
        QCOMPARE(points_m, (std::vector<double>{50 * 0.3048, 150 * 0.3048, 10560 * 0.3048}));

        const QStringList h = headers(table);
        QCOMPARE(h.size(), 12);
        QCOMPARE(
            h.mid(7),
            (QStringList{"Earliest arrival (5 %, after the drop)",
                         "Median arrival (after the drop)", "Latest clear (95 %, after the drop)",
                         "Highest peak (95 %, mg/L)", "Reached (share of samples)"}));
        const auto& r = p->range();
        QCOMPARE(r.points.size(), std::size_t(3));
        for (int row = 0; row < 3; ++row) {
            const auto& e = r.points[row];
            QVERIFY(std::fabs(e.x_ft - *p->pointsTable()->distanceFt(row)) < 1e-9 * e.x_ft);
            const QStringList cells = rowTexts(table, row);
            QVERIFY2(cells[11].endsWith(" %"), qPrintable(cells[11]));
            if (e.reached_share > 0) {
                QVERIFY(e.arrival_p5_s <= e.arrival_p50_s);
                QCOMPARE(cells[7], QString::fromStdString(solmet::text::duration(e.arrival_p5_s)));
                QCOMPARE(cells[9], QString::fromStdString(solmet::text::duration(e.clear_p95_s)));
            } else {
                QCOMPARE(cells[7], QString("not above the toxicity value"));
            }
        }
        // The nearest point is reached in every sample, the farthest (past
        // the affected reach of every sample) in none.
        QCOMPARE(rowTexts(table, 0)[11], QString("100 %"));
        QCOMPARE(rowTexts(table, 2)[11], QString("0 %"));

        // An edit of an input takes the range, and its columns, away.
        type(w, "lineEdit_streamWidth", "11");
        QCOMPARE(table->columnCount(), 7);
        window->setWindowModified(false);
        closeWatched(boxes, window);
    }

    // The points are part of the case: saved with it and restored on Open,
    // computed with its results; the incident's drop time puts the table on
    // the clock, and a case without one shows times after the drop.
    void caseRoundTrip_data() {
        QTest::addColumn<QString>("datetime");
        QTest::addColumn<QString>("arrivalHeader");
        QTest::newRow("with a drop time") << "2026-08-14 13:20"
                                          << "Arrival (clock, MDT)";
        QTest::newRow("without") << ""
                                 << "Arrival (after the drop)";
    }
    void caseRoundTrip() {
        QFETCH(QString, datetime);
        QFETCH(QString, arrivalHeader);
        panel.reset();
        QTemporaryDir dir;
        std::unique_ptr<AppWindow> window;
        openWindow(boxes, window);
        QWidget* w = window.get();
        boxes->capture([&] {
            choose(w, "comboBox_shape", "Rectangle");
            choose(w, "comboBox_product", "Phos-Chek MVP-Fx");
            typeAll(w, {"lineEdit_rectangleLength=30", "lineEdit_rectangleWidth=10",
                        "lineEdit_applicationRate=5.95", "lineEdit_streamWidth=10",
                        "lineEdit_streamDepth=1", "lineEdit_streamVelocity=1"});
            click(w, "pushButton_computeLoad");
            click(w, "pushButton_computeLength");
        });
        const Points points{{"Town intake", "100"},
                            {"Hatchery", "0.05 mi"},
                            {"", "3 km"},
                            {"Diversion, \"north\" ditch", "20 mi"}};
        window->resultsPanel()->setPoints(points);
        const QString path = dir.filePath("points.solmet");
        QVERIFY(window->saveCase(path));
        // The drop time as the incident dialog would keep it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        solmet::casefile::Case kept = solmet::casefile::read_case(file.readAll().toStdString());
        file.close();
        QCOMPARE(kept.points.size(), std::size_t(4));
        QCOMPARE(kept.points[3].name, std::string("Diversion, \"north\" ditch"));
        QCOMPARE(kept.points[1].at, std::string("0.05 mi"));
        kept.incident.datetime = datetime.toStdString();
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray::fromStdString(solmet::casefile::write_case(kept)));
        file.close();
        window->setWindowModified(false);
        closeWatched(boxes, window);

        openWindow(boxes, window);
        const auto opened = boxes->capture([&] { QVERIFY(window->openCase(path)); });
        QVERIFY2(opened.isEmpty(), qPrintable(describe(opened)));
        ResultsPanel* p = window->resultsPanel();
        QVERIFY(!window->isWindowModified());
        QCOMPARE(p->points(), points);
        QTableWidget* table = p->pointsTable()->table();
        QCOMPARE(table->horizontalHeaderItem(2)->text(), arrivalHeader);
        // Computed with the results on Open, as the field is.
        QVERIFY(p->hasRun());
        for (int row : {0, 1, 3}) {
            QVERIFY(p->pointsTable()->history(row));
            p->setPoint(*p->pointsTable()->distanceFt(row));
            QVERIFY(sameHistory(*p->pointsTable()->history(row), PointHistory(*p->pointHistory())));
        }
        QVERIFY(table->item(2, 1)->toolTip().contains("not a unit it takes"));
        // The report holds every row.
        const auto report = window->reportContent();
        QCOMPARE(report.points_headers,
                 solmet::app::qt_texts(solmet::app::point_headers(
                     solmet::text::drop_time(datetime.toStdString()), false)));
        QCOMPARE(report.points_rows.size(), points.size());
        for (int row = 0; row < points.size(); ++row)
            QCOMPARE(report.points_rows[row], rowTexts(table, row));
        // New sets them aside with the case.
        window->findChild<QAction*>("actionNew")->trigger();
        QVERIFY(p->points().isEmpty());
        window->setWindowModified(false);
        closeWatched(boxes, window);
    }
};

QTEST_MAIN(PointsTableTest)
#include "test_points_table.moc"
