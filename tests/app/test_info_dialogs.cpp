// The Information menu: each entry opens its own about box with its title and
// text, and leaves the form as it was.

#include "solmet_version.hpp"
#include "window_testkit.hpp"

#include <QAction>
#include <QTest>

#include <memory>

using namespace testkit;

namespace {

// The assumptions as the user reads them, line by line.
const QStringList assumption_lines = {
    "The following assumptions are made in calculating the length of the affected reach and "
    "maximum exposure time in the BRAVIK SOLMET:",
    "",
    "1. The affected reach is the part of the stream in which the concentration of the "
    "contaminant exceeds a toxicity value at some point. The toxicity value is taken as 10% of "
    "LC50, the concentration required to kill 50% of the population, for tests with a 96-hour "
    "exposure time. The LC50 concentrations for specific chemicals are taken from test results "
    "provided by the BRAVIK.",
    "",
    QString::fromUtf8("2. All of the misapplied retardant chemical within the misapplication area "
                      "as defined by the \u2018Errant drop shape\u2019 enters the water."),
    "",
    "3. No reaction or decay of the retardant chemical is included. ",
    "",
    QString::fromUtf8("4. The chemical is assumed to be well mixed across the stream\u2019s cross "
                      "section and distributed evenly over the greatest dimension of the "
                      "misapplication area."),
    "",
    "5. When channel slope is not entered by the user, the shear velocity is assumed to be 1/8 of "
    "the mean channel velocity. If channel slope is entered, the shear velocity is computed by "
    "assuming rough turbulent flow in a rectangular channel. ",
    "",
    "6. The dispersion coefficient is computed from a weighted average of dispersion coefficients "
    "computed from eleven empirical formulas, and dispersion coefficients below 0.2 m^2/s are "
    "omitted.",
    "",
    "7. The stream network and channel geometry downstream of the misapplication site are "
    "estimated using a stream order approach (Strahler 1957) and characteristics of streams and "
    "rivers of different order from around the world (Downing et al. 2012; Leopold 1962).",
    "",
    "8. Discharge is assumed to double for every increase in stream order and remain constant "
    "within a reach of uniform stream order. Input from smaller tributaries is neglected. ",
    "",
    "9. Beside the affected reach, a field-data estimate is shown: how far downstream the peak "
    "concentration stays above the toxicity value according to the U.S. Geological Survey's "
    "relation for dye-tracer clouds (Jobson 1996), fitted to tracer studies on about a hundred "
    "rivers, taken with the model's own travel times and discharges. Near the drop it is capped "
    "at the initial concentration, where the peak's travel time is under 1 hour or over 300 hours "
    "it is extrapolated and marked so, and it is a second opinion beside the model's reach, not a "
    "replacement (Information > Field data).",
    "",
    "References:                                                 ",
};

} // namespace

// Each test works on a window and a box watcher built by init() and given up by cleanup(). Qt Test
// calls that pair around every data row too, so nothing typed for one menu entry reaches the next.
// Tests trigger a menu action through open(), which hands back the single box it raised, and then
// check the text split into lines.
class InfoDialogsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<BoxWatcher> boxes;
    // Declared after the watcher because members are destroyed in reverse order: a window still
    // held at the end goes before the watcher does.
    std::unique_ptr<AppWindow> window;

    // Triggers the action with that object name inside a capture and returns the one box seen. The
    // name has to match an existing QAction below the window, since the result of findChild is
    // used directly.
    SeenBox open(const char* action) {
        const auto seen = boxes->capture(
            [&] { window->findChild<QAction*>(QString::fromLatin1(action))->trigger(); });
        // QCOMPARE cannot stand here, because on failure it returns without a value and this
        // method has to return a SeenBox. With no box, or with two, the count and description go
        // to the log and the caller gets an empty-initialised SeenBox to compare.
        if (seen.size() != 1) {
            qWarning("%d boxes: %s", int(seen.size()), qPrintable(describe(seen)));
            return {};
        }
        return seen.first();
    }

  private slots:
    // Runs before each test function and before each data row, so the four rows below get four
    // windows.
    void init() { openWindow(boxes, window); }
    void cleanup() { closeWatched(boxes, window); }

    // The columns are read back by QFETCH in the test of the same name, so names and types must
    // agree in both places. The first column holds the action's object name, the second the exact
    // box title.
    void eachEntryOpensItsBox_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("title");
        QTest::newRow("disclaimer") << "actionDisclaimer"
                                    << "Disclaimer";
        QTest::newRow("assumptions") << "actionAssumptions"
                                     << "Assumptions";
        QTest::newRow("field data") << "actionFieldData"
                                    << "Field data";
        QTest::newRow("about") << "actionAbout"
                               << "About";
    }
    // Fills the form halfway, takes a snapshot, opens the box and compares the form with the
    // snapshot afterwards. The box itself must be a modal QMessageBox with a parent and a single
    // button.
    void eachEntryOpensItsBox() {
        QFETCH(QString, action);
        QFETCH(QString, title);
        // A form in the middle of a calculation keeps every field.
        boxes->capture([&] {
            choose(window.get(), "comboBox_shape", "Rectangle");
            choose(window.get(), "comboBox_product", "Phos-Chek MVP-Fx");
        });
        type(window.get(), "lineEdit_rectangleLength", "100");
        type(window.get(), "lineEdit_rectangleWidth", "50");
        type(window.get(), "lineEdit_applicationRate", "3");
        // The load is computed before the stream width is typed, which leaves the form between its
        // two steps: the first has been asked for, the second has one value and lacks the others.
        click(window.get(), "pushButton_computeLoad");
        type(window.get(), "lineEdit_streamWidth", "7");
        const auto before = snapshot(window.get());

        // The byte array made by toLatin1() is a temporary that lives until the end of this full
        // statement, so the pointer stays valid while open() runs. Keeping the pointer in a
        // variable first would leave it dangling.
        const SeenBox box = open(action.toLatin1().constData());
        QCOMPARE(box.title, title);
        QCOMPARE(box.className, QString("QMessageBox"));
        QVERIFY(box.hasParent);
        QVERIFY(box.isModal);
        QCOMPARE(box.buttons, 1);

        QCOMPARE(snapshot(window.get()), before);
        // The shape is also asked of the window itself, in addition to what the snapshot holds.
        QCOMPARE(window->currentShape(), QString("Rectangle"));
    }

    void about() {
        // The expected text is joined at compile time, so both macros have to be string literals.
        // The comparison covers the whole text, and an extra newline at the end would fail it.
        QCOMPARE(open("actionAbout").text,
                 QString("Version " SOLMET_VERSION "\n\n" SOLMET_LICENCE_LINES));
    }

    void assumptions() {
        const QString text = open("actionAssumptions").text;
        QVERIFY(!text.endsWith('\n'));
        const QStringList lines = text.split('\n');
        // The count comes first because a failed QCOMPARE leaves the test, which keeps the fixed
        // indexes below in range. The 34 lines are 21 of assumptions and heading plus 13 of
        // references.
        QCOMPARE(lines.size(), 34);
        QCOMPARE(lines.mid(0, 21), assumption_lines);
        // Items 3, 5 and 8 end with one blank; the heading is 60 wide.
        for (int item : {6, 10, 16}) {
            // Item n sits at index 2n, as the introduction and a blank line come first and a blank
            // line follows each item: item 3 is at 6, item 5 at 10, item 8 at 16.
            QVERIFY(lines[item].endsWith(". "));
            QVERIFY(!lines[item].endsWith("  "));
        }
        // The word and its colon take 11 characters, so 49 blanks follow. The line already equals
        // the expected list here, so this also guards the list above against a lost blank.
        QCOMPARE(lines[20].size(), 60);

        // The reference list: four entries in author-year form, continuation
        // lines indented by three blanks, none much wider than 60.
        const QStringList refs = lines.mid(21);
        QStringList starts;
        for (int i = 0; i < refs.size(); ++i) {
            QVERIFY2(refs[i].size() <= 64, qPrintable(refs[i]));
            // A line without a leading blank starts a new entry. An empty line would count as a
            // start too and upset the list compared below.
            if (!refs[i].startsWith(' '))
                starts << QString::number(i);
            else
                QVERIFY2(refs[i].startsWith("   ") && refs[i][3] != ' ', qPrintable(refs[i]));
        }
        QCOMPARE(starts, QStringList({"0", "5", "9", "11"})); // five, four, two and two lines
        // Joins the lines of one entry into a single string, without indent, so the checks below
        // do not depend on where the entry is wrapped.
        const auto entry = [&](int first, int count) {
            QStringList parts;
            for (const QString& line : refs.mid(first, count))
                parts << line.trimmed();
            return parts.join(' ');
        };
        const QString downing = entry(0, 5);
        const QString jobson = entry(5, 4);
        const QString leopold = entry(9, 2);
        const QString strahler = entry(11, 2);
        QVERIFY(downing.startsWith("Downing, "));
        QVERIFY(downing.contains("(2012)"));
        QVERIFY(downing.contains("Inland Waters"));
        QVERIFY(downing.contains(QString::fromUtf8("229\u2013236")));
        // All ten authors of the Downing entry, the last joined by "and".
        QCOMPARE(downing.left(downing.indexOf("(2012)")).count(", "), 10);
        QVERIFY(downing.contains(", and "));
        QCOMPARE(jobson, QString("Jobson, H. E. (1996), \"Prediction of traveltime and "
                                 "longitudinal dispersion in rivers and streams\", U.S. Geological "
                                 "Survey Water-Resources Investigations Report 96-4013."));
        QVERIFY(leopold.startsWith("Leopold, "));
        QVERIFY(leopold.contains("(1962)"));
        QVERIFY(leopold.contains("\"Rivers\""));
        QVERIFY(leopold.contains("American Scientist"));
        QVERIFY(leopold.contains(QString::fromUtf8("50(4), 511\u2013537")));
        QVERIFY(strahler.startsWith("Strahler, "));
        QVERIFY(strahler.contains("(1957)"));
        QVERIFY(strahler.contains(QString::fromUtf8("38, 913\u2013920")));
    }

    // What the field-data estimate is, where it is extrapolated and that it
    // is a second opinion: said in plain words, with the relation's source
    // as the Assumptions cite it.
    void fieldData() {
        const QString text = open("actionFieldData").text;
        QVERIFY(!text.endsWith('\n'));
        // Each phrase has to stand unbroken on one line of the box, since a line break inside it
        // would defeat the search. A failure prints the phrase that was not found.
        for (const char* said :
             {"Jobson 1996", "U.S. Geological Survey",
              "dye-tracer studies on about a hundred rivers",
              "Cup = 857 Tp^(-0.760 (Q/Qa)^(-0.079))", "Cup = 1025 Tp^(-0.887)",
              "capped at the initial concentration", "under 1 hour or over 300 hours",
              "marked extrapolated", "second opinion", "not a replacement"})
            QVERIFY2(text.contains(QString::fromUtf8(said)), said);
        const QString assumptions = open("actionAssumptions").text;
        // Takes everything from the author's name to the end of the text, so the reference has to
        // come last in this box.
        const QString reference = text.mid(text.indexOf("Jobson, H. E."));
        QVERIFY(reference.startsWith("Jobson, H. E. (1996)"));
        // The match includes line breaks and indents, so both boxes must wrap the reference alike.
        // The added newline demands that the entry ends there too; it can be asked for because
        // another entry follows Jobson in the Assumptions.
        QVERIFY(assumptions.contains(reference + "\n"));
    }

    void disclaimer() {
        const QString text = open("actionDisclaimer").text;
        QVERIFY(!text.endsWith('\n'));
        const QStringList lines = text.split('\n');
        QCOMPARE(lines.size(), 11);
        // Both limits are included: 63 and 66 characters pass, 62 and 67 do not.
        const auto padded = [](const QString& line) {
            return line.size() >= 63 && line.size() <= 66;
        };
        // 1: beta-testing notice naming the maker and the calculator.
        QVERIFY(lines[0].contains("BRAVIK"));
        QVERIFY(lines[0].contains("Halvine (SOLMET)"));
        QVERIFY(lines[0].contains("beta testing"));
        // 2, 4, 9: blanks only, padded.
        for (int i : {1, 3, 8}) {
            QVERIFY2(padded(lines[i]), qPrintable(QString::number(i)));
            QVERIFY(lines[i].trimmed().isEmpty());
        }
        // 3: the no-warranty paragraph, ending in a blank.
        QVERIFY(lines[2].contains("(SOLMET)"));
        QVERIFY(lines[2].contains("warranty"));
        QVERIFY(lines[2].endsWith(". "));
        // 5: heading; 6-8 and 10-11: the two authors by role and institution,
        // padded but for the last line, which ends the text.
        QVERIFY(lines[4].startsWith("Authors: "));
        // These are indexes from 0, while the comments count lines from 1. Index 8 is missing
        // because it is the blank line checked above, and index 10 because the last line must
        // carry no padding.
        for (int i : {4, 5, 6, 7, 9})
            QVERIFY2(padded(lines[i]), qPrintable(lines[i]));
        QVERIFY(lines[5].contains("Ph.D."));
        QVERIFY(lines[9].contains("Ph.D."));
        QCOMPARE(lines[10], lines[10].trimmed());
        QVERIFY(!lines[10].isEmpty());
        // No address that is not known to reach anyone: a placeholder in a
        // shipped program would be a false statement.
        QVERIFY2(!text.contains('@'), qPrintable(text));
        QVERIFY(!text.contains("example."));
    }
};

// The moc output is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
QTEST_MAIN(InfoDialogsTest)
#include "test_info_dialogs.moc"
