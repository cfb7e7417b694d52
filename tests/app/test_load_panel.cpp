// Step 1 of the form driven like a user: shape choice and the fields it
// enables, product choice with its values and the historic warning, the
// Compute Load refusals in their order, the worked examples, text that is not
// a number, and the results each edit makes stale.

#include "window_testkit.hpp"

#include <QComboBox>
#include <QLineEdit>
#include <QMap>
#include <QTest>

#include <memory>

using namespace testkit;

namespace {

// Every drop dimension input over the three shapes. shapeChange walks this list to check that each
// one is emptied and that exactly those of the new shape are enabled, so a dimension field left
// out here would go unchecked.
const QStringList dimension_fields = {"lineEdit_rectangleLength", "lineEdit_rectangleWidth",
                                      "lineEdit_ellipseR1", "lineEdit_ellipseR2",
                                      "lineEdit_circleRadius"};

// Compared character for character with the box's text in product(), so a change of wording in the
// program has to be made here too.
const QString historic_text = "This product is historic and should no longer be used. Ensure you "
                              "selected the correct product!";

// Puts a marker into every result field the way the program would (no user
// edit), so a test can see which of them a handler empties.
void markResults(QWidget* w, const QStringList& names) {
    // QLineEdit::setText emits textChanged but not textEdited, so handlers tied to typing stay
    // quiet. The bytes from toLatin1() live until the end of the full statement, long enough for
    // the lookup.
    for (const QString& name : names)
        edit(w, name.toLatin1().constData())->setText("marker");
}

} // namespace

// Qt Test calls init before and cleanup after each test function, and again for each data row, so
// no row inherits fields, choices or boxes from another. A slot whose name ends in _data fills the
// table that its namesake reads with QFETCH.
class LoadPanelTest : public QObject {
    Q_OBJECT

    std::unique_ptr<BoxWatcher> boxes;
    // Declared after boxes, so if both still hold objects when the fixture is destroyed, the
    // window goes first and the watcher outlives it.
    std::unique_ptr<AppWindow> window;
    // A borrowed pointer for the testkit helpers. The window stays owned by the unique_ptr, so the
    // result must not be kept beyond cleanup.
    QWidget* w() { return window.get(); }

    // Chooses a list item and answers the boxes it raises; returns them.
    QList<SeenBox> pick(const char* list, const QString& item) {
        // The lambda can hand its result out only through this captured variable, since capture
        // returns the boxes.
        bool found = false;
        auto seen = boxes->capture([&] { found = choose(w(), list, item); });
        // QVERIFY expands to a bare return, which a function returning a list cannot contain, so
        // an unknown item only logs a warning. The test then goes on, and it is the caller's later
        // comparisons that have to fail.
        if (!found) qWarning("no item %s", qPrintable(item));
        return seen;
    }

  private slots:
    void init() { openWindow(boxes, window); }
    void cleanup() { closeWatched(boxes, window); }

    void shapeChange_data();
    void shapeChange();
    void sameShapeAgainClearsNothing();
    void product_data();
    void product();
    void historicWarningAfterFieldsWritten();
    void refusals_data();
    void refusals();
    void workedExamples_data();
    void workedExamples();
    void notANumber_data();
    void notANumber();
    void impossibleDrop_data();
    void impossibleDrop();
    void invalidation_data();
    void invalidation();
};

// Each row types values under one shape and then switches to another. Entries have the form
// field=value and may name only fields that the starting shape enables; the last column lists the
// fields that must accept input after the switch.
void LoadPanelTest::shapeChange_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QStringList>("typed"); // into the fields of `from`
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("enabled");
    const QStringList rect = {"lineEdit_rectangleLength", "lineEdit_rectangleWidth"};
    const QStringList ellipse = {"lineEdit_ellipseR1", "lineEdit_ellipseR2"};
    const QStringList circle = {"lineEdit_circleRadius"};
    const QStringList rectTyped = {"lineEdit_rectangleLength=100", "lineEdit_rectangleWidth=50"};
    const QStringList ellTyped = {"lineEdit_ellipseR1=20", "lineEdit_ellipseR2=30"};
    const QStringList circTyped = {"lineEdit_circleRadius=10"};
    QTest::newRow("none to rectangle")
        << "Select Errant Drop Shape" << QStringList() << "Rectangle" << rect;
    QTest::newRow("none to ellipse")
        << "Select Errant Drop Shape" << QStringList() << "Ellipse" << ellipse;
    QTest::newRow("none to circle")
        << "Select Errant Drop Shape" << QStringList() << "Circle" << circle;
    QTest::newRow("rectangle to ellipse") << "Rectangle" << rectTyped << "Ellipse" << ellipse;
    QTest::newRow("rectangle to circle") << "Rectangle" << rectTyped << "Circle" << circle;
    QTest::newRow("ellipse to rectangle") << "Ellipse" << ellTyped << "Rectangle" << rect;
    QTest::newRow("ellipse to circle") << "Ellipse" << ellTyped << "Circle" << circle;
    QTest::newRow("circle to rectangle") << "Circle" << circTyped << "Rectangle" << rect;
    QTest::newRow("rectangle to none")
        << "Rectangle" << rectTyped << "Select Errant Drop Shape" << QStringList();
    QTest::newRow("circle to none")
        << "Circle" << circTyped << "Select Errant Drop Shape" << QStringList();
}

void LoadPanelTest::shapeChange() {
    QFETCH(QString, from);
    QFETCH(QStringList, typed);
    QFETCH(QString, to);
    QFETCH(QStringList, enabled);

    // When a row starts from the placeholder nothing is picked, so the switch is tested from the
    // state in which the window opens.
    if (from != "Select Errant Drop Shape") QVERIFY(pick("comboBox_shape", from).isEmpty());
    typeAll(w(), typed);
    QVERIFY(pick("comboBox_product", "Phos-Chek MVP-Fx").isEmpty());
    type(w(), "lineEdit_applicationRate", "3");
    // The markers go in last because typing a dimension or rate, or changing the product, empties
    // some of these results itself. Set earlier, they could vanish before the switch and prove
    // nothing about it.
    markResults(w(), {"lineEdit_area", "lineEdit_load", "lineEdit_discharge",
                      "lineEdit_exposureTime", "lineEdit_reachLength"});
    // Read before the switch, as the window must report this same value as its previous shape
    // afterwards. In the row from Rectangle to Ellipse the final checks thus expect Rectangle as
    // previous and Ellipse as current.
    const QString previous = window->currentShape();

    QVERIFY(pick("comboBox_shape", to).isEmpty());

    // The comparison works in both directions: after Rectangle to Ellipse, R1 and R2 must be
    // enabled and the other three disabled. All five must be empty, including the length 100 and
    // width 50 typed before.
    for (const QString& name : dimension_fields) {
        QLineEdit* e = edit(w(), name.toLatin1().constData());
        QVERIFY2(e->text().isEmpty(), qPrintable(name));
        QCOMPARE(e->isEnabled(), enabled.contains(name));
    }
    for (const char* emptied :
         {"lineEdit_area", "lineEdit_load", "lineEdit_exposureTime", "lineEdit_reachLength"})
        QVERIFY2(field(w(), emptied).isEmpty(), emptied);
    // What does not depend on the drop stays.
    QCOMPARE(field(w(), "lineEdit_discharge"), QString("marker"));
    // 0.96 and 202.4 are the values of the product picked above, the same as in its row of
    // product_data. A new shape must not reset the product or the typed rate.
    QCOMPARE(field(w(), "lineEdit_mixRatio"), QString("0.96"));
    QCOMPARE(field(w(), "lineEdit_toxicity"), QString("202.4"));
    QCOMPARE(field(w(), "lineEdit_applicationRate"), QString("3"));
    QCOMPARE(window->previousShape(), previous);
    QCOMPARE(window->currentShape(), to);
}

// Picking the current shape a second time must not count as a change: the typed radius, the area
// marker and the enabled state all have to survive it.
void LoadPanelTest::sameShapeAgainClearsNothing() {
    QVERIFY(pick("comboBox_shape", "Circle").isEmpty());
    type(w(), "lineEdit_circleRadius", "10");
    // Placed after the radius is typed, since that edit would empty the area and the load.
    markResults(w(), {"lineEdit_area", "lineEdit_load"});
    QVERIFY(pick("comboBox_shape", "Circle").isEmpty());
    QCOMPARE(field(w(), "lineEdit_circleRadius"), QString("10"));
    QCOMPARE(field(w(), "lineEdit_area"), QString("marker"));
    QVERIFY(edit(w(), "lineEdit_circleRadius")->isEnabled());
}

// The numbers are kept as strings because the fields are compared as text: 86.0 must not appear as
// 86, nor 1.2 as 1.20. The historic flag is true for exactly the names that end in "- Historic".
void LoadPanelTest::product_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mixRatio");
    QTest::addColumn<QString>("toxicity");
    QTest::addColumn<bool>("historic");
    QTest::newRow("MVP-Fx") << "Phos-Chek MVP-Fx"
                            << "0.96"
                            << "202.4" << false;
    QTest::newRow("MVP-F") << "Phos-Chek MVP-F"
                           << "0.95"
                           << "245.4" << false;
    QTest::newRow("259-Fx") << "Phos-Chek 259-Fx"
                            << "1.01"
                            << "86.0" << false;
    QTest::newRow("LC-95A-R") << "Phos-Chek LC-95A-R"
                              << "1.91"
                              << "38.6" << false;
    QTest::newRow("LC-95A-Fx") << "Phos-Chek LC-95A-Fx"
                               << "1.91"
                               << "39.9" << false;
    QTest::newRow("LC-95A-F") << "Phos-Chek LC-95A-F"
                              << "1.91"
                              << "22.5" << false;
    QTest::newRow("D75-F") << "Phos-Chek D75-F - Historic"
                           << "1.2"
                           << "156.0" << true;
    QTest::newRow("D75-R") << "Phos-Chek D75-R - Historic"
                           << "1.2"
                           << "178.0" << true;
    QTest::newRow("G75-F") << "Phos-Chek G75-F - Historic"
                           << "1.12"
                           << "100.0" << true;
    QTest::newRow("G75-W") << "Phos-Chek G75-W - Historic"
                           << "1.12"
                           << "100.0" << true;
    QTest::newRow("P100-F") << "Phos-Chek P100-F - Historic"
                            << "1.0"
                            << "149.0" << true;
    QTest::newRow("259-F") << "Phos-Chek 259-F - Historic"
                           << "1.14"
                           << "15.0" << true;
    // Shares its toxicity of 22.5 with LC-95A-F but mixes at 1.89 instead of 1.91, so the mix
    // ratio is what tells the two entries apart.
    QTest::newRow("LC-95A-R of F") << "Phos-Chek LC-95A-R of F - Historic"
                                   << "1.89"
                                   << "22.5" << true;
}

void LoadPanelTest::product() {
    QFETCH(QString, name);
    QFETCH(QString, mixRatio);
    QFETCH(QString, toxicity);
    QFETCH(bool, historic);

    const auto seen = pick("comboBox_product", name);
    QCOMPARE(field(w(), "lineEdit_mixRatio"), mixRatio);
    QCOMPARE(field(w(), "lineEdit_toxicity"), toxicity);
    // On a mismatch QCOMPARE leaves the test here, so seen[0] below is read only when there is a
    // box to read.
    QCOMPARE(seen.size(), historic ? 1 : 0);
    if (historic) {
        QCOMPARE(seen[0].title, QString("Warning"));
        QCOMPARE(seen[0].text, historic_text);
        QCOMPARE(seen[0].icon, QMessageBox::Warning);
        // A single button means the warning only informs: the user is not offered a way to take
        // the choice back.
        QCOMPARE(seen[0].buttons, 1);
        QVERIFY(seen[0].hasParent);
        QVERIFY(seen[0].isModal);
    }
    // Back to the placeholder: its values, no warning.
    QVERIFY(pick("comboBox_product", "Select Product").isEmpty());
    QCOMPARE(field(w(), "lineEdit_mixRatio"), QString("0.0"));
    QCOMPARE(field(w(), "lineEdit_toxicity"), QString("0.0"));
}

// Checks the order inside the product handler. If the box came up before the fields were written,
// the user would read the warning in front of the previous product's values and of results that no
// longer hold.
void LoadPanelTest::historicWarningAfterFieldsWritten() {
    markResults(w(), {"lineEdit_load", "lineEdit_exposureTime", "lineEdit_reachLength"});
    QMap<QString, QString> behind;
    // The second lambda takes its snapshot when capture passes it the box, not after choose has
    // returned. Reading the fields afterwards would show the same values whichever came first, the
    // box or the writing.
    const auto seen =
        boxes->capture([&] { choose(w(), "comboBox_product", "Phos-Chek D75-F - Historic"); },
                       [&](const SeenBox&) { behind = snapshot(w()); });
    QCOMPARE(seen.size(), 1);
    QCOMPARE(behind["lineEdit_mixRatio"], QString("1.2"));
    QCOMPARE(behind["lineEdit_toxicity"], QString("156.0"));
    // QString() is a null string, but Qt compares it equal to an empty one, so this asks for an
    // emptied field.
    QCOMPARE(behind["lineEdit_load"], QString());
    QCOMPARE(behind["lineEdit_exposureTime"], QString());
    QCOMPARE(behind["lineEdit_reachLength"], QString());
    // The choice stands.
    QCOMPARE(combo(w(), "comboBox_product")->currentText(), QString("Phos-Chek D75-F - Historic"));
}

// Several rows lack more than one input, and the message they expect fixes the order of the
// checks: shape, then dimensions, then product, then application rate.
void LoadPanelTest::refusals_data() {
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("message");
    const QString none = "Select Errant Drop Shape";
    const QString shapeMsg = "Choose an Errant Drop Shape!";
    const QString dimsMsg = "Input drop shape dimensions!";
    const QString productMsg = "Choose a Product!";
    const QString rateMsg = "Input an application rate!";
    // All four inputs are missing here, yet only the shape is reported. One click raises one box,
    // for the first gap found.
    QTest::newRow("nothing at all") << none << QStringList() << "" << shapeMsg;
    QTest::newRow("no shape, rest filled")
        << none << QStringList{"lineEdit_applicationRate=3"} << "Phos-Chek MVP-Fx" << shapeMsg;
    QTest::newRow("rectangle, no sides") << "Rectangle" << QStringList() << "" << dimsMsg;
    // One side alone counts as no dimensions. The rate is missing as well, so this row also shows
    // that dimensions are checked before it.
    QTest::newRow("rectangle, length only")
        << "Rectangle" << QStringList{"lineEdit_rectangleLength=100"} << "Phos-Chek MVP-Fx"
        << dimsMsg;
    QTest::newRow("rectangle, width only")
        << "Rectangle" << QStringList{"lineEdit_rectangleWidth=50", "lineEdit_applicationRate=3"}
        << "Phos-Chek MVP-Fx" << dimsMsg;
    QTest::newRow("ellipse, R1 only")
        << "Ellipse" << QStringList{"lineEdit_ellipseR1=20"} << "Phos-Chek MVP-Fx" << dimsMsg;
    QTest::newRow("ellipse, R2 only")
        << "Ellipse" << QStringList{"lineEdit_ellipseR2=30"} << "Phos-Chek MVP-Fx" << dimsMsg;
    QTest::newRow("circle, no radius")
        << "Circle" << QStringList{"lineEdit_applicationRate=3"} << "Phos-Chek MVP-Fx" << dimsMsg;
    // Product and rate are both missing and the product is named, which puts its check ahead of
    // the rate's.
    QTest::newRow("no product, no rate")
        << "Rectangle" << QStringList{"lineEdit_rectangleLength=1", "lineEdit_rectangleWidth=2"}
        << "" << productMsg;
    QTest::newRow("no product") << "Circle"
                                << QStringList{"lineEdit_circleRadius=1",
                                               "lineEdit_applicationRate=3"}
                                << "" << productMsg;
    QTest::newRow("no rate") << "Ellipse"
                             << QStringList{"lineEdit_ellipseR1=1", "lineEdit_ellipseR2=2"}
                             << "Phos-Chek MVP-Fx" << rateMsg;
}

void LoadPanelTest::refusals() {
    QFETCH(QString, shape);
    QFETCH(QStringList, typed);
    QFETCH(QString, product);
    QFETCH(QString, message);

    // The shape has to be chosen before typing, because a change of shape empties the dimension
    // fields and disables those of other shapes.
    QVERIFY(pick("comboBox_shape", shape).isEmpty());
    // An empty product string means that the list is left untouched.
    if (!product.isEmpty()) QVERIFY(pick("comboBox_product", product).isEmpty());
    typeAll(w(), typed);
    // Taken after all input and compared again after the click, so a refusal that clears or writes
    // a field it covers fails the test.
    const auto before = snapshot(w());

    const auto seen = boxes->capture([&] { click(w(), "pushButton_computeLoad"); });
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].title, QString("Error"));
    QCOMPARE(seen[0].text, message);
    QCOMPARE(seen[0].icon, QMessageBox::Warning);
    QCOMPARE(seen[0].buttons, 1);
    QVERIFY(seen[0].hasParent);
    QCOMPARE(snapshot(w()), before);
}

// The expected load is area / 100 x rate x mix ratio, because the rate is per 100 square feet. In
// the first row 5000 / 100 x 3 gives 150 gallons, and 150 x 0.96 gives 144.0.
void LoadPanelTest::workedExamples_data() {
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("load");
    QTest::newRow("rectangle 100 x 50, MVP-Fx at 3")
        << "Rectangle"
        << QStringList{"lineEdit_rectangleLength=100", "lineEdit_rectangleWidth=50",
                       "lineEdit_applicationRate=3"}
        << "Phos-Chek MVP-Fx"
        << "5000.0"
        << "144.0";
    // The area is pi x 20 x 30 = 1884.96, shown as 1885.0. The load is 18.8496 x 6 x 1.91 =
    // 216.02, shown as 216.0.
    QTest::newRow("ellipse R1 20 R2 30, LC-95A-R at 6")
        << "Ellipse"
        << QStringList{"lineEdit_ellipseR1=20", "lineEdit_ellipseR2=30",
                       "lineEdit_applicationRate=6"}
        << "Phos-Chek LC-95A-R"
        << "1885.0"
        << "216.0";
    QTest::newRow("circle 10, LC-95A-R at 3")
        << "Circle" << QStringList{"lineEdit_circleRadius=10", "lineEdit_applicationRate=3"}
        << "Phos-Chek LC-95A-R"
        << "314.2"
        << "18.0";
    // The load uses the unrounded area 0.25: the shown 0.2 would give 0.4.
    QTest::newRow("rectangle 0.5 x 0.5, 1.91 at 100")
        << "Rectangle"
        << QStringList{"lineEdit_rectangleLength=0.5", "lineEdit_rectangleWidth=0.5",
                       "lineEdit_applicationRate=100"}
        << "Phos-Chek LC-95A-R"
        << "0.2"
        << "0.5";
    // 3 x 5.95 x 1.12 = 19.992, which must round up to 20.0 and keep its decimal.
    QTest::newRow("rectangle 30 x 10, G75-F at 5.95")
        << "Rectangle"
        << QStringList{"lineEdit_rectangleLength=30", "lineEdit_rectangleWidth=10",
                       "lineEdit_applicationRate=5.95"}
        << "Phos-Chek G75-F - Historic"
        << "300.0"
        << "20.0";
    // 10 x 52.356 x 1.91 = 999.9996, so rounding to one decimal carries through every digit and
    // lengthens the number to 1000.0.
    QTest::newRow("rectangle 100 x 10, LC-95A-F at 52.356")
        << "Rectangle"
        << QStringList{"lineEdit_rectangleLength=100", "lineEdit_rectangleWidth=10",
                       "lineEdit_applicationRate=52.356"}
        << "Phos-Chek LC-95A-F"
        << "1000.0"
        << "1000.0";
    // A typed 0 is a value, not a blank: it must pass the check for a missing rate and give a load
    // of 0.0.
    QTest::newRow("application rate 0")
        << "Circle" << QStringList{"lineEdit_circleRadius=10", "lineEdit_applicationRate=0"}
        << "Phos-Chek MVP-Fx"
        << "314.2"
        << "0.0";
    // 1e10 x 1e10 = 1e20, and a hundredth of that at rate 1 and mix ratio 1.0 is 1e18. Results of
    // this size are expected in exponent form, without the trailing .0 of the smaller ones.
    QTest::newRow("huge rectangle")
        << "Rectangle"
        << QStringList{"lineEdit_rectangleLength=1e10", "lineEdit_rectangleWidth=1e10",
                       "lineEdit_applicationRate=1"}
        << "Phos-Chek P100-F - Historic"
        << "1e+20"
        << "1e+18";
    // Outer blanks, a leading plus, an underscore between digits and an exponent are all accepted:
    // 1000 x 0.5 = 500, and 5 x 3 x 0.96 = 14.4.
    QTest::newRow("blanks, sign, underscores and exponent")
        << "Rectangle"
        << QStringList{"lineEdit_rectangleLength= +1_000 ", "lineEdit_rectangleWidth=5e-1",
                       "lineEdit_applicationRate=3 "}
        << "Phos-Chek MVP-Fx"
        << "500.0"
        << "14.4";
}

void LoadPanelTest::workedExamples() {
    QFETCH(QString, shape);
    QFETCH(QStringList, typed);
    QFETCH(QString, product);
    QFETCH(QString, area);
    QFETCH(QString, load);

    QVERIFY(pick("comboBox_shape", shape).isEmpty());
    pick("comboBox_product", product); // a historic product warns; tested elsewhere
    typeAll(w(), typed);
    const auto seen = boxes->capture([&] { click(w(), "pushButton_computeLoad"); });
    // Any box fails the test, and its description becomes the failure message, so the log shows
    // which refusal came up.
    QVERIFY2(seen.isEmpty(), qPrintable(describe(seen)));
    QCOMPARE(field(w(), "lineEdit_area"), area);
    QCOMPARE(field(w(), "lineEdit_load"), load);
}

// Each message names the input with its unit and quotes the text exactly as typed. The other
// inputs in a row are valid, so the complaint can only concern the one under test.
void LoadPanelTest::notANumber_data() {
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("letters in length")
        << "Rectangle"
        << QStringList{"lineEdit_rectangleLength=abc", "lineEdit_rectangleWidth=5",
                       "lineEdit_applicationRate=3"}
        << "Length (feet) is not a number: \"abc\"";
    // A comma is refused outright, neither read as a decimal point (1.5) nor dropped as grouping
    // (15).
    QTest::newRow("grouping comma in width")
        << "Rectangle"
        << QStringList{"lineEdit_rectangleLength=2", "lineEdit_rectangleWidth=1,5",
                       "lineEdit_applicationRate=3"}
        << "Width (feet) is not a number: \"1,5\"";
    // A blank is not the same as an empty field: it passes the check for missing dimensions and is
    // then refused as text, with the blank kept inside the quotes.
    QTest::newRow("lone blank in R1")
        << "Ellipse"
        << QStringList{"lineEdit_ellipseR1= ", "lineEdit_ellipseR2=3", "lineEdit_applicationRate=3"}
        << "Semiminor Axis R1 (feet) is not a number: \" \"";
    QTest::newRow("double sign in R2")
        << "Ellipse"
        << QStringList{"lineEdit_ellipseR1=1", "lineEdit_ellipseR2=--3",
                       "lineEdit_applicationRate=3"}
        << "Semimajor Axis R2 (feet) is not a number: \"--3\"";
    // Blanks are tolerated around a number, as the worked examples show, but not between its
    // digits.
    QTest::newRow("space grouping in radius")
        << "Circle" << QStringList{"lineEdit_circleRadius=1 000", "lineEdit_applicationRate=3"}
        << "Radius (feet) is not a number: \"1 000\"";
    // The whole text has to be a number: the leading 3 is not taken while the rest is ignored.
    QTest::newRow("letters in the rate")
        << "Circle" << QStringList{"lineEdit_circleRadius=10", "lineEdit_applicationRate=3 gal"}
        << "Application Rate (gallons per 100 square feet) is not a number: \"3 gal\"";
    // The tags must arrive in the message as the characters typed, neither removed nor altered.
    QTest::newRow("markup typed into a field")
        << "Circle" << QStringList{"lineEdit_circleRadius=<b>1</b>", "lineEdit_applicationRate=3"}
        << "Radius (feet) is not a number: \"<b>1</b>\"";
}

void LoadPanelTest::notANumber() {
    QFETCH(QString, shape);
    QFETCH(QStringList, typed);
    QFETCH(QString, message);

    QVERIFY(pick("comboBox_shape", shape).isEmpty());
    // A product without a historic warning, so this step raises no box and the one captured later
    // comes from the click.
    QVERIFY(pick("comboBox_product", "Phos-Chek MVP-Fx").isEmpty());
    typeAll(w(), typed);
    const auto before = snapshot(w());
    const auto seen = boxes->capture([&] { click(w(), "pushButton_computeLoad"); });
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].title, QString("Error"));
    QCOMPARE(seen[0].text, message);
    QCOMPARE(seen[0].icon, QMessageBox::Warning);
    QVERIFY(seen[0].hasParent);
    QCOMPARE(snapshot(w()), before);
}

void LoadPanelTest::impossibleDrop_data() {
    // A size or rate the red mark calls negative or not finite: no "-0.1" lb
    // as a result, but the mark's reason in a box.
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("message");
    // -0.2 x 0.2 = -0.04, which would show as -0.0 at one decimal. The sign therefore has to be
    // checked on the input, not on the rounded result.
    QTest::newRow("negative length, as small as gives -0.0")
        << "Rectangle"
        << QStringList{"lineEdit_rectangleLength=-0.2", "lineEdit_rectangleWidth=0.2",
                       "lineEdit_applicationRate=3"}
        << "Length (feet), \"-0.2\": Negative: this value cannot be below zero.";
    // Zero is not negative, so the length passes and the width is the one named. The product 0 x
    // -4 would not reveal the bad width, since it is only a negative zero.
    QTest::newRow("negative width beside a zero length")
        << "Rectangle"
        << QStringList{"lineEdit_rectangleLength=0", "lineEdit_rectangleWidth=-4",
                       "lineEdit_applicationRate=3"}
        << "Width (feet), \"-4\": Negative: this value cannot be below zero.";
    QTest::newRow("negative R2")
        << "Ellipse"
        << QStringList{"lineEdit_ellipseR1=1", "lineEdit_ellipseR2=-1",
                       "lineEdit_applicationRate=3"}
        << "Semimajor Axis R2 (feet), \"-1\": Negative: this value cannot be below zero.";
    QTest::newRow("negative rate")
        << "Circle" << QStringList{"lineEdit_circleRadius=3", "lineEdit_applicationRate=-1"}
        << "Application Rate (gallons per 100 square feet), \"-1\": Negative: this value "
           "cannot be below zero.";
    // The text inf does parse as a number, so it gets past the check for non-numeric text and is
    // refused for not being finite.
    QTest::newRow("infinite side")
        << "Rectangle"
        << QStringList{"lineEdit_rectangleLength=inf", "lineEdit_rectangleWidth=2",
                       "lineEdit_applicationRate=1"}
        << "Length (feet), \"inf\": Not a finite number: type a decimal number.";
    QTest::newRow("infinite radius")
        << "Circle" << QStringList{"lineEdit_circleRadius=inf", "lineEdit_applicationRate=3"}
        << "Radius (feet), \"inf\": Not a finite number: type a decimal number.";
}

void LoadPanelTest::impossibleDrop() {
    QFETCH(QString, shape);
    QFETCH(QStringList, typed);
    QFETCH(QString, message);

    QVERIFY(pick("comboBox_shape", shape).isEmpty());
    QVERIFY(pick("comboBox_product", "Phos-Chek MVP-Fx").isEmpty());
    typeAll(w(), typed);
    const auto before = snapshot(w());
    const auto seen = boxes->capture([&] { click(w(), "pushButton_computeLoad"); });
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].title, QString("Error"));
    QCOMPARE(seen[0].text, message);
    QVERIFY(seen[0].hasParent);
    QCOMPARE(snapshot(w()), before);
    // The equal snapshots show only that the click changed nothing. These two lines add that no
    // area or load was on display to begin with.
    QCOMPARE(field(w(), "lineEdit_area"), QString());
    QCOMPARE(field(w(), "lineEdit_load"), QString());
}

// The first column is a tag that invalidation() matches by string to pick its action, so a new row
// needs a matching branch there. Discharge appears in no row, since none of these edits may empty
// it.
void LoadPanelTest::invalidation_data() {
    QTest::addColumn<QString>("event");
    QTest::addColumn<QStringList>("emptied");
    QTest::newRow("dimension edited")
        << "dimension"
        << QStringList{"lineEdit_area", "lineEdit_load", "lineEdit_exposureTime",
                       "lineEdit_reachLength"};
    QTest::newRow("dimension erased")
        << "erase dimension"
        << QStringList{"lineEdit_area", "lineEdit_load", "lineEdit_exposureTime",
                       "lineEdit_reachLength"};
    // The area depends on the dimensions alone, so it stays when the rate or the product changes,
    // while the load and the two results after it go.
    QTest::newRow("application rate edited")
        << "rate" << QStringList{"lineEdit_load", "lineEdit_exposureTime", "lineEdit_reachLength"};
    QTest::newRow("product changed")
        << "product"
        << QStringList{"lineEdit_load", "lineEdit_exposureTime", "lineEdit_reachLength"};
}

void LoadPanelTest::invalidation() {
    QFETCH(QString, event);
    QFETCH(QStringList, emptied);

    QVERIFY(pick("comboBox_shape", "Rectangle").isEmpty());
    type(w(), "lineEdit_rectangleLength", "100");
    type(w(), "lineEdit_rectangleWidth", "50");
    QVERIFY(pick("comboBox_product", "Phos-Chek MVP-Fx").isEmpty());
    type(w(), "lineEdit_applicationRate", "3");
    const QStringList results = {"lineEdit_area", "lineEdit_load", "lineEdit_discharge",
                                 "lineEdit_exposureTime", "lineEdit_reachLength"};
    // Must follow the setup, whose own edits would empty the markers, and come before the one
    // event under test.
    markResults(w(), results);

    // These are real key events, unlike the setText of the markers, so they reach the handlers for
    // user edits. With the cursor at the end, 50 becomes 500.
    if (event == "dimension") QTest::keyClicks(edit(w(), "lineEdit_rectangleWidth"), "0");
    // A single Backspace, so 100 becomes 10 rather than blank: a shortened value must make the
    // results stale just as a longer one does.
    if (event == "erase dimension")
        QTest::keyClick(edit(w(), "lineEdit_rectangleLength"), Qt::Key_Backspace);
    if (event == "rate") QTest::keyClicks(edit(w(), "lineEdit_applicationRate"), ".5");
    if (event == "product") QVERIFY(pick("comboBox_product", "Phos-Chek MVP-F").isEmpty());

    for (const QString& name : results) {
        const QString text = field(w(), name.toLatin1().constData());
        // Holds in both directions: a listed result must be empty, and an unlisted one must still
        // show its marker, so a handler that clears too much fails as well.
        QCOMPARE(text.isEmpty(), emptied.contains(name));
    }
}

// Supplies main() with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(LoadPanelTest)
#include "test_load_panel.moc"
