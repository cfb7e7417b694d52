// The form worked from the keyboard: Return or Enter in a field computes the
// field's step, Alt+I opens the Information menu and F1 the Assumptions, and
// browsing the closed product list with the keys warns once, for the product
// the user settles on, not for every historic product passed on the way.

#include "window_testkit.hpp"

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace testkit;

namespace {

// Compared with the whole text of the box, so a change of wording in the program has to be made
// here as well.
const QString historic_text = "This product is historic and should no longer be used. Ensure you "
                              "selected the correct product!";

} // namespace

// Keys are sent to real widgets inside a capture, and the boxes that come up, or their absence,
// are the result. Focus matters in several tests, which is why init() goes on only once the window
// is active.
class KeyboardTest : public QObject {
    Q_OBJECT

    std::unique_ptr<BoxWatcher> boxes;
    std::unique_ptr<AppWindow> window;
    QWidget* w() { return window.get(); }

  private slots:
    void init() {
        boxes = std::make_unique<BoxWatcher>();
        window = std::make_unique<AppWindow>();
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // Replaces the spill computation with one that ignores its seven inputs and returns fixed
        // numbers, so the expected reach does not depend on the model. The second number, 281.4,
        // appears in the reach field as 281.
        window->setSpillDriver([](double, double, double, double, double, double, double) {
            return std::array<double, 2>{133.91, 281.4};
        });
    }
    void cleanup() { closeWatched(boxes, window); }

    void enterComputesItsStep_data();
    void enterComputesItsStep();
    void enterRefusesLikeTheButton();
    void altIOpensInformation();
    void f1OpensAssumptions();
    void historicWarnedOnceWhenSettled_data();
    void historicWarnedOnceWhenSettled();
};

// Each row gives a field, a key and the step that key must compute: 1 for the load, 2 for the
// stream. Return and Enter are different key codes in Qt, the latter being the keypad's, so both
// occur in each step.
void KeyboardTest::enterComputesItsStep_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("step");
    // The key is cast because the column is declared as int and Qt Test checks the type of each
    // value streamed into a row.
    QTest::newRow("length, Return") << "lineEdit_rectangleLength" << int(Qt::Key_Return) << 1;
    QTest::newRow("width, Enter") << "lineEdit_rectangleWidth" << int(Qt::Key_Enter) << 1;
    QTest::newRow("rate, Return") << "lineEdit_applicationRate" << int(Qt::Key_Return) << 1;
    QTest::newRow("area, Return") << "lineEdit_area" << int(Qt::Key_Return) << 1;
    QTest::newRow("stream width, Return") << "lineEdit_streamWidth" << int(Qt::Key_Return) << 2;
    QTest::newRow("depth, Enter") << "lineEdit_streamDepth" << int(Qt::Key_Enter) << 2;
    QTest::newRow("velocity, Return") << "lineEdit_streamVelocity" << int(Qt::Key_Return) << 2;
    QTest::newRow("slope, Enter") << "lineEdit_slope" << int(Qt::Key_Enter) << 2;
    QTest::newRow("discharge, Return") << "lineEdit_discharge" << int(Qt::Key_Return) << 2;
}

void KeyboardTest::enterComputesItsStep() {
    QFETCH(QString, name);
    QFETCH(int, key);
    QFETCH(int, step);
    // Any box raised while choosing is dropped here; only those that follow the key press are
    // judged.
    boxes->capture([&] {
        choose(w(), "comboBox_shape", "Rectangle");
        choose(w(), "comboBox_product", "Phos-Chek MVP-Fx");
    });
    typeAll(w(), {"lineEdit_rectangleLength=30", "lineEdit_rectangleWidth=10",
                  "lineEdit_applicationRate=5.95"});
    // The second step refuses to run without a load, so its rows compute the load with the button
    // first. Rows of step 1 leave that to the key under test.
    if (step == 2) {
        click(w(), "pushButton_computeLoad");
        typeAll(w(), {"lineEdit_streamWidth=10", "lineEdit_streamDepth=1",
                      "lineEdit_streamVelocity=1", "lineEdit_slope=0.5"});
    }
    QLineEdit* e = edit(w(), name.toLatin1().constData());
    e->setFocus();
    const auto seen = boxes->capture([&] { QTest::keyClick(e, static_cast<Qt::Key>(key)); });
    QVERIFY2(seen.isEmpty(), qPrintable(describe(seen)));
    // The area is not typed anywhere in this test, so 300.0 has to come from 30 times 10.
    QCOMPARE(field(w(), "lineEdit_area"), QString("300.0"));
    QVERIFY(!field(w(), "lineEdit_load").isEmpty());
    // For step 1 the reach must stay empty, which shows that the key ran its own step and did not
    // go on to the next.
    QCOMPARE(field(w(), "lineEdit_reachLength"), step == 2 ? QString("281") : QString());
}

void KeyboardTest::enterRefusesLikeTheButton() {
    // Enter with nothing entered meets the same first refusal as each button.
    for (const char* name : {"lineEdit_applicationRate", "lineEdit_streamWidth"}) {
        const auto seen = boxes->capture([&] { QTest::keyClick(edit(w(), name), Qt::Key_Return); });
        // Checked before the box is read, since seen[0] needs an entry. Exactly one box also means
        // that the refusal stops the step.
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].title, QString("Error"));
        // The QByteArray makes this a comparison of characters; two plain char pointers would be
        // compared by address.
        QCOMPARE(seen[0].text, name == QByteArray("lineEdit_applicationRate")
                                   ? QString("Choose an Errant Drop Shape!")
                                   : QString("Load has not been computed yet!"));
    }
}

void KeyboardTest::altIOpensInformation() {
    auto* menu = w()->findChild<QMenu*>("menuInformation");
    QVERIFY(!menu->isVisible());
    QTest::keyClick(w(), Qt::Key_I, Qt::AltModifier);
    // The menu may open only after further events, so this polls until it is visible or the time
    // limit passes.
    QTRY_VERIFY(menu->isVisible());
    // Down to the second entry and Return: the Assumptions box.
    const auto seen = boxes->capture([&] {
        // One Down is enough to reach the second entry because the menu, opened from the keyboard,
        // starts on its first.
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        // Runs the event loop inside the capture, so a box opened by a later event is still
        // counted.
        QTest::qWait(50);
    });
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].title, QString("Assumptions"));
}

void KeyboardTest::f1OpensAssumptions() {
    // The focus is put in an input field while the key goes to the window, so the shortcut has to
    // work in the middle of data entry.
    edit(w(), "lineEdit_streamWidth")->setFocus();
    const auto seen = boxes->capture([&] { QTest::keyClick(w(), Qt::Key_F1); });
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].title, QString("Assumptions"));
}

void KeyboardTest::historicWarnedOnceWhenSettled_data() {
    QTest::addColumn<QList<int>>("keys"); // on the closed list, from "Select Product"
    QTest::addColumn<QString>("settle");  // how the user leaves or takes the product
    QTest::addColumn<QString>("product");
    QTest::addColumn<int>("warnings");
    QList<int> down13;
    for (int i = 0; i < 13; ++i)
        down13 << Qt::Key_Down;
    // Two steps here and seven in the loop make nine down. The three up that follow leave the list
    // on the sixth entry after "Select Product", which is not historic, so no warning is expected.
    QList<int> downUp = QList<int>{Qt::Key_Down} + QList<int>{Qt::Key_Down};
    for (int i = 0; i < 7; ++i)
        downUp << Qt::Key_Down; // to G75-F, past two historic products
    for (int i = 0; i < 3; ++i)
        downUp << Qt::Key_Up; // back to LC-95A-F
    QTest::newRow("to the last, Tab") << down13 << "tab"
                                      << "Phos-Chek LC-95A-R of F - Historic" << 1;
    QTest::newRow("to the last, Return") << down13 << "return"
                                         << "Phos-Chek LC-95A-R of F - Historic" << 1;
    QTest::newRow("to the last, Compute Load") << down13 << "compute"
                                               << "Phos-Chek LC-95A-R of F - Historic" << 1;
    QTest::newRow("End key, Tab") << QList<int>{Qt::Key_End} << "tab"
                                  << "Phos-Chek LC-95A-R of F - Historic" << 1;
    QTest::newRow("into history and back, Tab") << downUp << "tab"
                                                << "Phos-Chek LC-95A-F" << 0;
    QTest::newRow("into history and back, Return") << downUp << "return"
                                                   << "Phos-Chek LC-95A-F" << 0;
}

// Works in three captures: browsing must raise nothing, settling must raise the expected number of
// warnings, and leaving afterwards must again raise nothing.
void KeyboardTest::historicWarnedOnceWhenSettled() {
    QFETCH(QList<int>, keys);
    QFETCH(QString, settle);
    QFETCH(QString, product);
    QFETCH(int, warnings);
    QComboBox* list = combo(w(), "comboBox_product");
    list->setFocus();
    // Leaving the list by Tab means something only if the list really had the focus, so the test
    // waits for it.
    QTRY_VERIFY(list->hasFocus());

    const auto browsing = boxes->capture([&] {
        for (int key : keys)
            QTest::keyClick(list, static_cast<Qt::Key>(key));
        QTest::qWait(20);
    });
    // This holds even for rows that stop on a historic product: being on it is not yet settling on
    // it.
    QVERIFY2(browsing.isEmpty(), qPrintable(describe(browsing)));
    QCOMPARE(list->currentText(), product);

    const auto settled = boxes->capture([&] {
        if (settle == "tab") QTest::keyClick(list, Qt::Key_Tab);
        if (settle == "return") QTest::keyClick(list, Qt::Key_Return);
        if (settle == "compute") click(w(), "pushButton_computeLoad");
        QTest::qWait(50);
    });
    if (settle == "compute") {
        // Compute Load goes on to its own refusal after the warning.
        QVERIFY(settled.size() >= 1);
        QCOMPARE(settled.last().text, QString("Choose an Errant Drop Shape!"));
    }
    // Counts by title, so the refusal that follows Compute Load is left out.
    const int shown = int(std::count_if(settled.begin(), settled.end(),
                                        [](const SeenBox& b) { return b.title == "Warning"; }));
    QCOMPARE(shown, warnings);
    // The warning has to be the first box, ahead of the refusal in the Compute Load row.
    if (warnings) QCOMPARE(settled.first().text, historic_text);

    // Settled once: leaving the list again warns no more.
    const auto later = boxes->capture([&] {
        // Return need not move the focus, so in those rows this can be the first time the list is
        // left, and a second warning would show up here.
        edit(w(), "lineEdit_streamWidth")->setFocus();
        QTest::qWait(20);
    });
    QVERIFY2(later.isEmpty(), qPrintable(describe(later)));
}

QTEST_MAIN(KeyboardTest)
#include "test_keyboard.moc"
