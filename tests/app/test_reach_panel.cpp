// Step 2 of the form driven like a user: the two refusals, the discharge, what
// the window hands to the spill driver, how it shows the driver's answer, the
// model's errors, the results each stream edit makes stale, and the whole
// two-step calculation through the real model, and the model's fatal
// condition, after which the form keeps the user's work.

#include "window_testkit.hpp"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QLineEdit>
#include <QMap>
#include <QTest>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>

using namespace testkit;

namespace {

// One run of the spill driver as the recorder in watchDriver() saw it: the seven arguments in the
// order the window passed them, plus the state of the screen at that moment. The screen state has
// to be recorded during the run, because by the time a click returns the wait cursor is gone.
struct DriverCall {
    double M, B, H, U, Ls, S0, Ct;
    QString dischargeShown; // the discharge field while the model runs
    bool waitCursor;        // the wait cursor while the model runs
};

// Qt gives a null pointer when no override cursor is set, so the null check makes the plain state
// count as "not waiting".
bool waitCursorShown() {
    const QCursor* c = QApplication::overrideCursor();
    return c && c->shape() == Qt::WaitCursor;
}

// The two non-finite values that modelErrors() lets the driver return as if they were results.
constexpr double nan_ = std::numeric_limits<double>::quiet_NaN();
constexpr double inf_ = std::numeric_limits<double>::infinity();

// Step 1 of a calculation, answering the historic warning if it comes.
void computeLoad(BoxWatcher& boxes, QWidget* w, const QString& shape, const QStringList& typed,
                 const QString& product) {
    // The click comes last because a change of shape, product, dimension or rate empties a load
    // already computed. Boxes that come up are captured and dropped, so a test that cares about
    // the load must check its field afterwards.
    boxes.capture([&] {
        choose(w, "comboBox_shape", shape);
        choose(w, "comboBox_product", product);
        typeAll(w, typed);
        click(w, "pushButton_computeLoad");
    });
}

} // namespace

// Each test fills Step 1 with computeLoad() or twoStepLoad(), types the stream, and presses
// Compute Length through computeLength(), which returns the boxes that came up. Tests that call
// watchDriver() first see the window alone, with `calls` as the record of what reached the driver.
// Tests that don't call it run the calculation the window came with.
class ReachPanelTest : public QObject {
    Q_OBJECT

    std::unique_ptr<BoxWatcher> boxes;
    // Declared after `boxes`, so if both are still held when the test object dies, the window is
    // destroyed first and the watcher outlives it.
    std::unique_ptr<AppWindow> window;
    // One entry for each run of the recorder, in order. An empty list proves that the window
    // refused before it reached the driver.
    QList<DriverCall> calls;
    // What the recorder returns: exposure time in seconds, then reach length in feet. It may throw
    // instead, which is how the tests play the model's errors.
    std::function<std::array<double, 2>()> answer;
    QWidget* w() { return window.get(); }

    // Replaces the model by a recorder that gives `answer`.
    void watchDriver() {
        // The lambda looks up `answer` when the model runs, not when it is installed, so a test
        // may set its own answer after this call, as display() does.
        window->setSpillDriver(
            [this](double M, double B, double H, double U, double Ls, double S0, double Ct) {
                // The driver runs inside the click, so reading the discharge field and the cursor
                // here catches the window halfway through its calculation. The entry is added
                // before answer() is called, so a run that throws is still counted.
                calls.append(
                    {M, B, H, U, Ls, S0, Ct, field(w(), "lineEdit_discharge"), waitCursorShown()});
                return answer();
            });
    }

    // The two-step example's Step 1: rectangle 30 x 10, G75-F at 5.95.
    void twoStepLoad() {
        // Gives a load shown as "20.0". The product is a historic one, whose warning computeLoad()
        // answers, so the tests that start from here get no box left over from Step 1.
        computeLoad(*boxes, w(), "Rectangle",
                    {"lineEdit_rectangleLength=30", "lineEdit_rectangleWidth=10",
                     "lineEdit_applicationRate=5.95"},
                    "Phos-Chek G75-F - Historic");
    }

    // An empty list means the calculation went through without a word. A refusal or a model error
    // shows as one entry.
    QList<SeenBox> computeLength() {
        return boxes->capture([&] { click(w(), "pushButton_computeLength"); });
    }

  private slots:
    // Qt Test runs this before each data row, not just once per test function, so every row starts
    // with a new window and no recorded calls. It also replaces an `answer` that captured the
    // locals of the previous test by reference before the recorder could call it again.
    void init() {
        openWindow(boxes, window);
        calls.clear();
        // A plausible result for tests that only look at what goes into the driver: 133.91 s and
        // 281.5 ft.
        answer = [] { return std::array<double, 2>{133.91, 281.5}; };
    }
    void cleanup() {
        closeWatched(boxes, window);
        // Checked after every row, so a path that sets the wait cursor and forgets to restore it
        // fails even where the test itself doesn't look at the cursor.
        QVERIFY(!QApplication::overrideCursor());
    }

    void refusals_data();
    void refusals();
    void refusedAfterStep1Change_data();
    void refusedAfterStep1Change();
    void discharge_data();
    void discharge();
    void slope_data();
    void slope();
    void driverArguments_data();
    void driverArguments();
    void display_data();
    void display();
    void modelErrors_data();
    void modelErrors();
    void goesOnAfterModelError();
    void notANumber_data();
    void notANumber();
    void invalidation_data();
    void invalidation();
    void realModel_data();
    void realModel();
    void realModelError();
    void zeroLoadKeepsTheForm_data();
    void zeroLoadKeepsTheForm();
};

// Qt Test pairs this with refusals() by the _data suffix and runs refusals() once per row.
void ReachPanelTest::refusals_data() {
    QTest::addColumn<bool>("withLoad");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("message");
    const QString noLoad = "Load has not been computed yet!";
    const QString noStream = "Input stream dimensions!";
    // Both the load and the stream are missing here, yet the load message is expected: the window
    // must check the load before the stream.
    QTest::newRow("no load, nothing else") << false << QStringList() << noLoad;
    QTest::newRow("no load, stream filled")
        << false
        << QStringList{"lineEdit_streamWidth=10", "lineEdit_streamDepth=1",
                       "lineEdit_streamVelocity=1"}
        << noLoad;
    QTest::newRow("no stream") << true << QStringList() << noStream;
    // The slope is optional, so it doesn't count towards the stream dimensions. The three rows
    // after this one leave out one required field each, to show that two of the three aren't
    // enough.
    QTest::newRow("slope alone") << true << QStringList{"lineEdit_slope=1"} << noStream;
    QTest::newRow("no width") << true
                              << QStringList{"lineEdit_streamDepth=1", "lineEdit_streamVelocity=1"}
                              << noStream;
    QTest::newRow("no depth") << true
                              << QStringList{"lineEdit_streamWidth=10", "lineEdit_streamVelocity=1"}
                              << noStream;
    QTest::newRow("no velocity") << true
                                 << QStringList{"lineEdit_streamWidth=10", "lineEdit_streamDepth=1",
                                                "lineEdit_slope=0.5"}
                                 << noStream;
}

void ReachPanelTest::refusals() {
    QFETCH(bool, withLoad);
    QFETCH(QStringList, typed);
    QFETCH(QString, message);
    watchDriver();
    // The load has to exist before the stream is checked at all; without it the stream rows would
    // get the load message.
    if (withLoad) twoStepLoad();
    typeAll(w(), typed);
    // Taken after the typing and before the click, so the comparison below shows what the refusal
    // itself changed. It must change nothing, which includes leaving the discharge empty.
    const auto before = snapshot(w());
    const auto seen = computeLength();
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].title, QString("Error"));
    QCOMPARE(seen[0].text, message);
    QCOMPARE(seen[0].icon, QMessageBox::Warning);
    QCOMPARE(seen[0].buttons, 1);
    QVERIFY(seen[0].hasParent);
    QCOMPARE(snapshot(w()), before);
    // A refusal must stop before the driver; the right message alone would not show that.
    QVERIFY(calls.isEmpty());
}

void ReachPanelTest::refusedAfterStep1Change_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("product") << "product";
    QTest::newRow("shape") << "shape";
    QTest::newRow("dimension") << "dimension";
    QTest::newRow("application rate") << "rate";
}

void ReachPanelTest::refusedAfterStep1Change() {
    // Every Step 1 change empties the load, so Step 2 waits for a new one.
    QFETCH(QString, change);
    // The recorder is enough here, since the test is about whether the driver is reached and not
    // about its result.
    watchDriver();
    twoStepLoad();
    typeAll(w(),
            {"lineEdit_streamWidth=10", "lineEdit_streamDepth=1", "lineEdit_streamVelocity=1"});
    // A first run that succeeds proves that load and stream were complete, so the refusal further
    // down can only come from the Step 1 change.
    QVERIFY(computeLength().isEmpty());
    QCOMPARE(calls.size(), 1);

    // Just one of the four branches runs per row. They run under capture() so that a box brought
    // up by the change is answered and not mistaken for the refusal that follows.
    boxes->capture([&] {
        if (change == "product") choose(w(), "comboBox_product", "Phos-Chek MVP-Fx");
        if (change == "shape") choose(w(), "comboBox_shape", "Circle");
        if (change == "dimension") QTest::keyClicks(edit(w(), "lineEdit_rectangleWidth"), "1");
        if (change == "rate") QTest::keyClicks(edit(w(), "lineEdit_applicationRate"), "1");
    });
    const auto seen = computeLength();
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].text, QString("Load has not been computed yet!"));
    // Still the one call from before the change: the old load must not reach the driver again.
    QCOMPARE(calls.size(), 1);
}

// The discharge is width times depth times velocity, rounded to at most two decimals with at least
// one kept. So 20 x 2 x 1.5 gives "60.0", 2.7 x 1.3 x 0.9 = 3.159 gives "3.16", and 0.5 x 0.05 x
// 0.5 = 0.0125 gives "0.01".
void ReachPanelTest::discharge_data() {
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("depth");
    QTest::addColumn<QString>("velocity");
    QTest::addColumn<QString>("shown");
    QTest::newRow("20 x 2 at 1.5") << "20"
                                   << "2"
                                   << "1.5"
                                   << "60.0";
    QTest::newRow("2.7 x 1.3 at 0.9") << "2.7"
                                      << "1.3"
                                      << "0.9"
                                      << "3.16";
    QTest::newRow("10 x 1 at 1") << "10"
                                 << "1"
                                 << "1"
                                 << "10.0";
    QTest::newRow("0.5 x 0.05 at 0.5") << "0.5"
                                       << "0.05"
                                       << "0.5"
                                       << "0.01";
}

void ReachPanelTest::discharge() {
    QFETCH(QString, width);
    QFETCH(QString, depth);
    QFETCH(QString, velocity);
    QFETCH(QString, shown);
    watchDriver();
    twoStepLoad();
    typeAll(w(), {"lineEdit_streamWidth=" + width, "lineEdit_streamDepth=" + depth,
                  "lineEdit_streamVelocity=" + velocity});
    QVERIFY(computeLength().isEmpty());
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].dischargeShown, shown); // on screen before the model runs
    // The same text must still be there after the run: the driver's answer doesn't overwrite the
    // discharge.
    QCOMPARE(field(w(), "lineEdit_discharge"), shown);
}

// The field takes percent and the driver takes a fraction, so "0.5" must arrive as 0.005. An empty
// field and "0" both arrive as 0.0, and blanks around a number are ignored.
void ReachPanelTest::slope_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("passed");
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("zero") << "0" << 0.0;
    QTest::newRow("half a percent") << "0.5" << 0.005;
    QTest::newRow("two percent") << "2" << 0.02;
    QTest::newRow("blanks around") << " 1 " << 0.01;
}

void ReachPanelTest::slope() {
    QFETCH(QString, typed);
    QFETCH(double, passed);
    watchDriver();
    twoStepLoad();
    typeAll(w(),
            {"lineEdit_streamWidth=10", "lineEdit_streamDepth=1", "lineEdit_streamVelocity=1"});
    // For the "empty" row the field is left untouched, which is the state a user leaves who
    // doesn't know the slope.
    if (!typed.isEmpty()) type(w(), "lineEdit_slope", typed);
    QVERIFY(computeLength().isEmpty());
    QCOMPARE(calls.size(), 1);
    // Exact comparison, so the conversion from percent must give the same double as the literal in
    // the table, not just one near it.
    COMPARE_EXACT(calls[0].S0, passed);
}

// M is the load, Ls the longest dimension of the drop and Ct a value that depends on the product.
// For an ellipse the typed values are half axes: 20 and 30 give 2 x 30 = 60. A circle of radius 10
// gives 20.
void ReachPanelTest::driverArguments_data() {
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("product");
    QTest::addColumn<double>("M");
    QTest::addColumn<double>("Ls");
    QTest::addColumn<double>("Ct");
    // The two-step example: the load as shown, 20.0, not 19.992.
    QTest::newRow("rectangle 30 x 10")
        << "Rectangle"
        << QStringList{"lineEdit_rectangleLength=30", "lineEdit_rectangleWidth=10",
                       "lineEdit_applicationRate=5.95"}
        << "Phos-Chek G75-F - Historic" << 20.0 << 30.0 << 100.0;
    // Length and width are swapped in size against the first row, so code that simply passed the
    // length would give 10 and fail.
    QTest::newRow("rectangle, width the longer side")
        << "Rectangle"
        << QStringList{"lineEdit_rectangleLength=10", "lineEdit_rectangleWidth=40",
                       "lineEdit_applicationRate=1"}
        << "Phos-Chek MVP-Fx" << 3.8 << 40.0 << 202.4;
    QTest::newRow("ellipse, twice the larger axis")
        << "Ellipse"
        << QStringList{"lineEdit_ellipseR1=20", "lineEdit_ellipseR2=30",
                       "lineEdit_applicationRate=6"}
        << "Phos-Chek LC-95A-R" << 216.0 << 60.0 << 38.6;
    // The mirror of the row before: with R1 = 25 and R2 = 5 the result must be 50, so neither axis
    // may be favoured by its position.
    QTest::newRow("ellipse, R1 the larger")
        << "Ellipse"
        << QStringList{"lineEdit_ellipseR1=25", "lineEdit_ellipseR2=5",
                       "lineEdit_applicationRate=1"}
        << "Phos-Chek LC-95A-F" << 7.5 << 50.0 << 22.5;
    QTest::newRow("circle, the diameter")
        << "Circle" << QStringList{"lineEdit_circleRadius=10", "lineEdit_applicationRate=3"}
        << "Phos-Chek 259-Fx" << 9.5 << 20.0 << 86.0;
    // 0.4775 lb is shown "0.5" and the model gets 0.5.
    QTest::newRow("load as shown")
        << "Rectangle"
        << QStringList{"lineEdit_rectangleLength=0.5", "lineEdit_rectangleWidth=0.5",
                       "lineEdit_applicationRate=100"}
        << "Phos-Chek LC-95A-R" << 0.5 << 0.5 << 38.6;
    // 0.04 lb is shown "0.0" and the model gets 0.
    QTest::newRow("tiny load shown as 0.0")
        << "Rectangle"
        << QStringList{"lineEdit_rectangleLength=1", "lineEdit_rectangleWidth=4",
                       "lineEdit_applicationRate=1"}
        << "Phos-Chek P100-F - Historic" << 0.0 << 4.0 << 149.0;
}

void ReachPanelTest::driverArguments() {
    QFETCH(QString, shape);
    QFETCH(QStringList, typed);
    QFETCH(QString, product);
    QFETCH(double, M);
    QFETCH(double, Ls);
    QFETCH(double, Ct);
    watchDriver();
    computeLoad(*boxes, w(), shape, typed, product);
    // Width, depth and velocity differ from one another here, so two arguments passed in the wrong
    // order show up. With the 10, 1 and 1 of other tests, a swap of depth and velocity would go
    // unnoticed.
    typeAll(w(), {"lineEdit_streamWidth=10", "lineEdit_streamDepth=1.5",
                  "lineEdit_streamVelocity=0.75"});
    QVERIFY(computeLength().isEmpty());
    QCOMPARE(calls.size(), 1);
    const DriverCall& c = calls[0];
    // The load is compared exactly: the driver must get the rounded figure the user sees, so that
    // typing the shown load into another run of the model gives the same result.
    COMPARE_EXACT(c.M, M);
    COMPARE_EXACT(c.B, 10.0);
    COMPARE_EXACT(c.H, 1.5);
    COMPARE_EXACT(c.U, 0.75);
    COMPARE_EXACT(c.Ls, Ls);
    COMPARE_EXACT(c.S0, 0.0);
    COMPARE_EXACT(c.Ct, Ct);
    // The cursor must be the wait cursor during the run and be restored once the click has
    // returned.
    QVERIFY(c.waitCursor);
    QVERIFY(!QApplication::overrideCursor());
}

// Hours are seconds / 3600 to at most two decimals and feet are whole. Exact halves go to the even
// neighbour: 12345.5 and 12346.5 both show "12346", 2.5 shows "2" and 3.5 shows "4". In the same
// way 54 s = 0.015 h and 90 s = 0.025 h both show "0.02", and 18 s = 0.005 h shows "0.0".
void ReachPanelTest::display_data() {
    QTest::addColumn<double>("temax");
    QTest::addColumn<double>("L3");
    QTest::addColumn<QString>("hours");
    QTest::addColumn<QString>("feet");
    QTest::newRow("5000 s") << 5000.0 << 12345.5 << "1.39"
                            << "12346";
    QTest::newRow("3600 s") << 3600.0 << 12346.5 << "1.0"
                            << "12346";
    QTest::newRow("54 s") << 54.0 << 2.5 << "0.02"
                          << "2";
    QTest::newRow("90 s") << 90.0 << 3.5 << "0.02"
                          << "4";
    QTest::newRow("18 s") << 18.0 << 0.4 << "0.0"
                          << "0";
    // A hair under the half, so the feet must come out as 281 by plain rounding. A step that first
    // rounded to fewer decimals would turn this into 281.5 and then 282.
    QTest::newRow("two-step example") << 133.91 << 281.5 - 1e-9 << "0.04"
                                      << "281";
    QTest::newRow("march example") << 7204.59 << 256233.60 << "2.0"
                                   << "256234";
    QTest::newRow("no exposure") << 0.0 << 0.0 << "0.0"
                                 << "0";
}

void ReachPanelTest::display() {
    QFETCH(double, temax);
    QFETCH(double, L3);
    QFETCH(QString, hours);
    QFETCH(QString, feet);
    watchDriver();
    // Captures the row's values by reference, which holds because the only run takes place inside
    // this function.
    answer = [&] { return std::array<double, 2>{temax, L3}; };
    twoStepLoad();
    typeAll(w(),
            {"lineEdit_streamWidth=10", "lineEdit_streamDepth=1", "lineEdit_streamVelocity=1"});
    QVERIFY(computeLength().isEmpty());
    QCOMPARE(field(w(), "lineEdit_exposureTime"), hours);
    QCOMPARE(field(w(), "lineEdit_reachLength"), feet);
}

void ReachPanelTest::modelErrors_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message"); // expected box text; empty: any text
    QTest::newRow("input error") << "input"
                                 << "The stream width must be a positive number.";
    QTest::newRow("beyond the network") << "network"
                                        << "The affected reach extends beyond the largest river.";
    QTest::newRow("no dispersion formula") << "dispersion"
                                           << "The stream is too small.";
    QTest::newRow("other failure") << "std"
                                   << "out of memory";
    // The driver doesn't throw in this row and the next: it returns a number that can't be shown.
    // The wording of the box is left open, so only its presence is checked.
    QTest::newRow("NaN exposure time") << "nan time"
                                       << "";
    QTest::newRow("infinite reach") << "inf reach"
                                    << "";
}

void ReachPanelTest::modelErrors() {
    QFETCH(QString, kind);
    QFETCH(QString, message);
    watchDriver();
    // The return type is spelled out because the braced returns give the compiler nothing to
    // deduce it from.
    answer = [&]() -> std::array<double, 2> {
        const std::string m = message.toStdString();
        if (kind == "input") throw solmet::InputError(m);
        if (kind == "network") throw solmet::NetworkRangeError(m);
        if (kind == "dispersion") throw solmet::DispersionError(m);
        // An exception from outside the model's own error types must be caught as well, and its
        // what() text shown.
        if (kind == "std") throw std::runtime_error(m);
        if (kind == "nan time") return {nan_, 100.0};
        // Reached for "inf reach". Here the exposure time is good and only the reach is not, so
        // the window has to check both values before it shows either.
        return {100.0, inf_};
    };
    twoStepLoad();
    typeAll(w(),
            {"lineEdit_streamWidth=10", "lineEdit_streamDepth=1", "lineEdit_streamVelocity=1"});
    // Starts as true, so the check below also fails if no box came up and the callback never ran.
    bool cursorWhileBox = true;
    const auto seen = boxes->capture([&] { click(w(), "pushButton_computeLength"); },
                                     [&](const SeenBox&) { cursorWhileBox = waitCursorShown(); });
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].title, QString("Error"));
    QCOMPARE(seen[0].icon, QMessageBox::Warning);
    QVERIFY(seen[0].hasParent);
    if (!message.isEmpty())
        QCOMPARE(seen[0].text, message);
    else
        QVERIFY(!seen[0].text.isEmpty());
    QVERIFY(!cursorWhileBox); // the user answers the box with a normal cursor
    // The discharge was written before the model ran and stays after the error: 10 x 1 x 1 = 10.0
    // is right whatever the model says. The two fields that come from the model must be empty.
    QCOMPARE(field(w(), "lineEdit_discharge"), QString("10.0"));
    QCOMPARE(field(w(), "lineEdit_exposureTime"), QString());
    QCOMPARE(field(w(), "lineEdit_reachLength"), QString());
    QVERIFY(!QApplication::overrideCursor());
}

// An error from the model must leave the form usable: the second click runs with the same inputs,
// none of them typed again.
void ReachPanelTest::goesOnAfterModelError() {
    watchDriver();
    int run = 0;
    answer = [&]() -> std::array<double, 2> {
        // The counter goes up before the throw, so the first run fails and the second one answers.
        if (run++ == 0) throw solmet::NetworkRangeError("too far");
        return {3600.0, 1000.0};
    };
    twoStepLoad();
    typeAll(w(),
            {"lineEdit_streamWidth=10", "lineEdit_streamDepth=1", "lineEdit_streamVelocity=1"});
    QCOMPARE(computeLength().size(), 1);
    QVERIFY(window->isVisible());
    QVERIFY(computeLength().isEmpty());
    QCOMPARE(field(w(), "lineEdit_exposureTime"), QString("1.0"));
    QCOMPARE(field(w(), "lineEdit_reachLength"), QString("1000"));
}

// The message names the field by its label and quotes the text as typed, blanks included.
void ReachPanelTest::notANumber_data() {
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("letters in width")
        << QStringList{"lineEdit_streamWidth=ten", "lineEdit_streamDepth=1",
                       "lineEdit_streamVelocity=1"}
        << "Stream Width (feet) is not a number: \"ten\"";
    // A comma is not taken as a decimal separator, and the text isn't cut off at it to give 1
    // either.
    QTest::newRow("comma in depth")
        << QStringList{"lineEdit_streamWidth=10", "lineEdit_streamDepth=1,5",
                       "lineEdit_streamVelocity=1"}
        << "Stream Depth (feet) is not a number: \"1,5\"";
    // A blank counts as typed text, so this isn't the "Input stream dimensions!" case of an empty
    // field.
    QTest::newRow("lone blank velocity")
        << QStringList{"lineEdit_streamWidth=10", "lineEdit_streamDepth=1",
                       "lineEdit_streamVelocity= "}
        << "Stream Velocity (feet per second) is not a number: \" \"";
    QTest::newRow("percent sign in slope")
        << QStringList{"lineEdit_streamWidth=10", "lineEdit_streamDepth=1",
                       "lineEdit_streamVelocity=1", "lineEdit_slope=0.5%"}
        << "Slope (percent) is not a number: \"0.5%\"";
    // An empty slope means unknown and passes as 0, but a blank is text that is not a number and
    // is refused.
    QTest::newRow("lone blank slope")
        << QStringList{"lineEdit_streamWidth=10", "lineEdit_streamDepth=1",
                       "lineEdit_streamVelocity=1", "lineEdit_slope= "}
        << "Slope (percent) is not a number: \" \"";
    // A slope outside [1e-7, 100] percent drives the dispersion formulas to
    // absurd coefficients; it is refused as typed before the model runs.
    const QString outside = "Slope (percent): the channel slope must lie between 1e-7 and 100 "
                            "percent (leave it empty, or 0, when it is not known); \"%1\" is "
                            "outside that range.";
    // All five read as numbers, "inf" included, so they get the range message and not the one for
    // bad text. They cover a value far too small, a negative one, and three above 100.
    for (const char* typed : {"1e-300", "-1", "150", "1e100", "inf"}) {
        QTest::newRow(qPrintable(QString("slope %1").arg(typed)))
            << QStringList{"lineEdit_streamWidth=10", "lineEdit_streamDepth=1",
                           "lineEdit_streamVelocity=1", QString("lineEdit_slope=") + typed}
            << outside.arg(typed);
    }
}

void ReachPanelTest::notANumber() {
    QFETCH(QStringList, typed);
    QFETCH(QString, message);
    watchDriver();
    twoStepLoad();
    typeAll(w(), typed);
    // The stream fields hold the bad text at this point, and the comparison after the click shows
    // that the window leaves it there for the user to correct.
    const auto before = snapshot(w());
    const auto seen = computeLength();
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].title, QString("Error"));
    QCOMPARE(seen[0].text, message);
    QCOMPARE(snapshot(w()), before); // the discharge is not written either
    QVERIFY(calls.isEmpty());
}

// Width, depth and velocity make up the discharge, so an edit of one empties it along with the two
// model results. The slope has no part in the discharge, so an edit there leaves it standing.
void ReachPanelTest::invalidation_data() {
    QTest::addColumn<QString>("edited");
    QTest::addColumn<QStringList>("emptied");
    const QStringList stream = {"lineEdit_discharge", "lineEdit_exposureTime",
                                "lineEdit_reachLength"};
    QTest::newRow("width") << "lineEdit_streamWidth" << stream;
    QTest::newRow("depth") << "lineEdit_streamDepth" << stream;
    QTest::newRow("velocity") << "lineEdit_streamVelocity" << stream;
    QTest::newRow("slope") << "lineEdit_slope"
                           << QStringList{"lineEdit_exposureTime", "lineEdit_reachLength"};
}

void ReachPanelTest::invalidation() {
    QFETCH(QString, edited);
    QFETCH(QStringList, emptied);
    watchDriver();
    twoStepLoad();
    typeAll(w(), {"lineEdit_streamWidth=10", "lineEdit_streamDepth=1", "lineEdit_streamVelocity=1",
                  "lineEdit_slope=0.5"});
    QVERIFY(computeLength().isEmpty());
    const auto before = snapshot(w());
    // Makes sure there was a result to lose; otherwise the empty fields below would prove nothing.
    QVERIFY(!before["lineEdit_reachLength"].isEmpty());

    // A single key press is enough: the results must go on the edit itself, without leaving the
    // field or pressing a button.
    QTest::keyClicks(edit(w(), edited.toLatin1().constData()), "1");

    const auto after = snapshot(w());
    for (const QString& name : all_fields) {
        // The edited field has a new text by design, so neither rule applies to it. The remaining
        // fields are checked both ways: stale ones empty, and the others, the load among them,
        // unchanged.
        if (name == edited) continue;
        if (emptied.contains(name))
            QVERIFY2(after[name].isEmpty(), qPrintable(name));
        else
            QVERIFY2(after[name] == before[name], qPrintable(name));
    }
}

// These rows run from typed text to shown text with the window's own driver. The area and the load
// are checked too, so a wrong figure at the end can be traced to Step 1 or Step 2.
void ReachPanelTest::realModel_data() {
    QTest::addColumn<QStringList>("step1");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("load");
    QTest::addColumn<QStringList>("stream");
    QTest::addColumn<QString>("discharge");
    QTest::addColumn<QString>("hours");
    QTest::addColumn<QString>("feet");
    // Why the reach runs past where the peak falls below the toxicity value,
    // as the reach field's mark and Copy Results give it; empty: no mark.
    QTest::addColumn<QString>("extension");
    QTest::newRow("two-step example, no march")
        << QStringList{"lineEdit_rectangleLength=30", "lineEdit_rectangleWidth=10",
                       "lineEdit_applicationRate=5.95"}
        << "Phos-Chek G75-F - Historic"
        << "300.0"
        << "20.0"
        << QStringList{"lineEdit_streamWidth=10", "lineEdit_streamDepth=1",
                       "lineEdit_streamVelocity=1"}
        << "10.0"
        << "0.04"
        << "281"
        << "";
    QTest::newRow("march across four confluences")
        << QStringList{"lineEdit_rectangleLength=100", "lineEdit_rectangleWidth=10",
                       "lineEdit_applicationRate=52.356"}
        << "Phos-Chek LC-95A-F"
        << "1000.0"
        << "1000.0"
        << QStringList{"lineEdit_streamWidth=4", "lineEdit_streamDepth=1",
                       "lineEdit_streamVelocity=1"}
        << "4.0"
        << "2.0"
        << "256234"
        << "";
    // The first estimate ran past the starting order's typical length: the
    // stream-order rule carries the reach on to the first confluence.
    QTest::newRow("reach carried on to the first confluence")
        << QStringList{"lineEdit_rectangleLength=10.2056", "lineEdit_rectangleWidth=10.2056",
                       "lineEdit_applicationRate=1141.4313"}
        << "Phos-Chek LC-95A-Fx"
        << "104.2"
        << "2270.7"
        << QStringList{"lineEdit_streamWidth=31.6788", "lineEdit_streamDepth=3.1641",
                       "lineEdit_streamVelocity=1.941"}
        << "194.56"
        << "0.63"
        << "109252"
        << "Carried on to the first confluence, 109252 ft: the peak falls below the toxicity "
           "value at 64151 ft, but the first estimate of the affected length ran past the "
           "starting stream order's typical length, so the stream-order rule counts the "
           "starting order to its end as affected.";
}

void ReachPanelTest::realModel() {
    QFETCH(QStringList, step1);
    QFETCH(QString, product);
    QFETCH(QString, area);
    QFETCH(QString, load);
    QFETCH(QStringList, stream);
    QFETCH(QString, discharge);
    QFETCH(QString, hours);
    QFETCH(QString, feet);

    // There is no watchDriver() here, which is what makes this the real calculation.
    computeLoad(*boxes, w(), "Rectangle", step1, product);
    QCOMPARE(field(w(), "lineEdit_area"), area);
    QCOMPARE(field(w(), "lineEdit_load"), load);
    typeAll(w(), stream);
    const auto seen = computeLength();
    // A box here means that the model refused, so its text is put into the failure message.
    QVERIFY2(seen.isEmpty(), qPrintable(describe(seen)));
    QCOMPARE(field(w(), "lineEdit_discharge"), discharge);
    QCOMPARE(field(w(), "lineEdit_exposureTime"), hours);
    QCOMPARE(field(w(), "lineEdit_reachLength"), feet);

    QFETCH(QString, extension);
    auto* reach = w()->findChild<QLineEdit*>("lineEdit_reachLength");
    auto* mark = w()->findChild<QAction*>("action_reachExtended");
    QVERIFY(mark);
    // The mark, both tooltips and the accessible description must agree: with a reason they carry
    // it in full, and without one the mark is hidden and the tooltips are empty.
    QCOMPARE(mark->isVisible(), !extension.isEmpty());
    QCOMPARE(mark->toolTip(), extension);
    QCOMPARE(reach->toolTip(), extension);
    QCOMPARE(reach->accessibleDescription(),
             extension.isEmpty() ? QString("Result, in feet") : "Result, in feet. " + extension);
    const auto copied =
        boxes->capture([&] { w()->findChild<QAction*>("actionCopyResults")->trigger(); });
    QVERIFY2(copied.isEmpty(), qPrintable(describe(copied)));
    // For rows without an extension the search text is just the label and its tab, so the check
    // shows that the whole line is left out of the copy and not merely its reason.
    QCOMPARE(QApplication::clipboard()->text().contains("Affected reach extended\t" + extension),
             !extension.isEmpty());
}

void ReachPanelTest::realModelError() {
    // A stream far wider than the largest river of the network tables.
    twoStepLoad();
    typeAll(w(),
            {"lineEdit_streamWidth=5000", "lineEdit_streamDepth=10", "lineEdit_streamVelocity=1"});
    // The load and the three stream fields are valid as numbers, so the window passes them on and
    // the refusal comes from the model itself.
    const auto seen = computeLength();
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].title, QString("Error"));
    QVERIFY2(seen[0].text.contains("wider than the largest river"), qPrintable(seen[0].text));
    // 5000 x 10 x 1, written before the model refused the width.
    QCOMPARE(field(w(), "lineEdit_discharge"), QString("50000.0"));
    QCOMPARE(field(w(), "lineEdit_exposureTime"), QString());
    QCOMPARE(field(w(), "lineEdit_reachLength"), QString());
}

// The last row isn't a true zero: the product's load for 400 square feet at rate 1 is 3.8 lb, so 1
// square foot at 0.1 gives about 0.001 lb, which is shown as "0.0". The driver gets the shown
// value, so it is treated like the other two.
void ReachPanelTest::zeroLoadKeepsTheForm_data() {
    QTest::addColumn<QStringList>("step1");
    // Each a load shown as "0.0", which the model finds no influence length for.
    QTest::newRow("rate 0") << QStringList{
        "lineEdit_rectangleLength=30", "lineEdit_rectangleWidth=10", "lineEdit_applicationRate=0"};
    QTest::newRow("zero dimension")
        << QStringList{"lineEdit_rectangleLength=0", "lineEdit_rectangleWidth=10",
                       "lineEdit_applicationRate=5.95"};
    QTest::newRow("1 ft x 1 ft at 0.1") << QStringList{
        "lineEdit_rectangleLength=1", "lineEdit_rectangleWidth=1", "lineEdit_applicationRate=0.1"};
}

void ReachPanelTest::zeroLoadKeepsTheForm() {
    QFETCH(QStringList, step1);
    computeLoad(*boxes, w(), "Rectangle", step1, "Phos-Chek MVP-Fx");
    // Checks the starting point. Step 1 accepts a zero load and shows it; it is the model in Step
    // 2 that stops.
    QCOMPARE(field(w(), "lineEdit_load"), QString("0.0"));
    typeAll(w(), {"lineEdit_streamWidth=10", "lineEdit_streamDepth=1", "lineEdit_streamVelocity=1",
                  "lineEdit_slope=0.5"});
    const auto before = snapshot(w());

    // The fields as they stand while the box is still open, which a snapshot taken after the click
    // can't show.
    QMap<QString, QString> behind;
    const auto seen = boxes->capture([&] { click(w(), "pushButton_computeLength"); },
                                     [&](const SeenBox&) { behind = snapshot(w()); });
    QCOMPARE(seen.size(), 1);
    // This title sets the zero load apart from the other model errors, which come under plain
    // "Error".
    QCOMPARE(seen[0].title, QString("SOLMET Error"));
    // The model's own text, as the command line prints it: what is wrong and
    // what to change; the window lives on, so it promises no end.
    QCOMPARE(seen[0].text, QString::fromUtf8(solmet::ZeroLoadError::text()));
    QVERIFY(seen[0].text.startsWith("The load delivered to the stream is 0 lb"));
    QVERIFY(!seen[0].text.contains("terminate"));
    QVERIFY(seen[0].hasParent);
    QVERIFY(seen[0].isModal);
    QCOMPARE(seen[0].buttons, 1);
    // The discharge is already on screen behind the box, since it is written before the model
    // runs.
    QCOMPARE(behind["lineEdit_discharge"], QString("10.0"));

    // The window lives on with every input and the load as they were, and
    // no exposure time or reach length.
    QVERIFY(window->isVisible());
    const auto after = snapshot(w());
    for (const QString& name : all_fields) {
        // The discharge is left out of the comparison because `before` was taken ahead of the
        // click, when that field was still empty.
        if (name == "lineEdit_exposureTime" || name == "lineEdit_reachLength")
            QVERIFY2(after[name].isEmpty(), qPrintable(name));
        else if (name != "lineEdit_discharge")
            QVERIFY2(after[name] == before[name], qPrintable(name));
    }

    // The user mends Step 1 and gets a result from the same window.
    typeAll(w(), {"lineEdit_rectangleLength=30", "lineEdit_rectangleWidth=10",
                  "lineEdit_applicationRate=5.95"});
    // The product is still the one chosen at the start, so just the button is pressed, and no box
    // is expected for it.
    QVERIFY(boxes->capture([&] { click(w(), "pushButton_computeLoad"); }).isEmpty());
    // The stream fields were not typed again, so this also shows that they outlived the error in a
    // usable state.
    const auto again = computeLength();
    QVERIFY2(again.isEmpty(), qPrintable(describe(again)));
    QVERIFY(!field(w(), "lineEdit_reachLength").isEmpty());
}

// Makes the QApplication that the window needs and runs the private slots. The .moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ReachPanelTest)
#include "test_reach_panel.moc"
