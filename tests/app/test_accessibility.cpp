// What a screen reader says of each control: every control the keyboard
// reaches in the window and its dialogs is announced by a name of its own,
// not by the title of the group box around it.

#include "AppWindow.hpp"
#include "IncidentDialog.hpp"
#include "RangesDialog.hpp"
#include "window_testkit.hpp"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

using namespace testkit;

namespace {

QString spokenName(QWidget* w) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    return face ? face->text(QAccessible::Name) : QString();
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
    std::unique_ptr<BoxWatcher> boxes;
    std::unique_ptr<AppWindow> window;

  private slots:
    void init() { openWindow(boxes, window); }
    void cleanup() { closeWatched(boxes, window); }

    void everyControlHasANameOfItsOwn_data() {
        QTest::addColumn<int>("which");
        QTest::newRow("main window") << 0;
        QTest::newRow("incident dialog") << 1;
        QTest::newRow("ranges dialog") << 2;
    }
    void everyControlHasANameOfItsOwn() {
        QFETCH(int, which);
        std::unique_ptr<QWidget> dialog;
        if (which == 1) dialog = std::make_unique<IncidentDialog>(solmet::casefile::Incident{});
        if (which == 2) dialog = std::make_unique<solmet::app::RangesDialog>(exampleRangeForm());
        QWidget* top = dialog ? dialog.get() : static_cast<QWidget*>(window.get());

        QStringList titles;
        for (const QGroupBox* box : top->findChildren<QGroupBox*>())
            titles << box->title();
        int controls = 0;
        QStringList unnamed;
        for (QWidget* w : top->findChildren<QWidget*>()) {
            if (w->focusPolicy() == Qt::NoFocus || !w->isEnabled()) continue;
            // A label with selectable figures is read by its text.
            if (qobject_cast<QLabel*>(w)) continue;
            // The parts of a composite control (a combo box's own editor, a
            // dialog's button box) are announced by the control.
            if (w->focusProxy()) continue;
            ++controls;
            const QString name = spokenName(w).trimmed();
            if (name.isEmpty() || titles.contains(name))
                unnamed << QStringLiteral("%1 (%2): \"%3\"")
                               .arg(w->objectName(), w->metaObject()->className(), name);
        }
        QVERIFY2(controls >= (which == 0 ? 18 : 3), qPrintable(QString::number(controls)));
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join('\n')));
    }

    // The results read aloud carry their unit; the plots their figures.
    void resultsAndPlotsSayWhatTheyShow() {
        for (const char* name : {"lineEdit_area", "lineEdit_load", "lineEdit_discharge",
                                 "lineEdit_exposureTime", "lineEdit_reachLength"}) {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(edit(w(), name));
            QVERIFY2(face->text(QAccessible::Description).startsWith("Result, in "), name);
        }
        boxes->capture([&] {
            choose(w(), "comboBox_shape", "Rectangle");
            choose(w(), "comboBox_product", "Phos-Chek G75-F - Historic");
            typeAll(w(), {"lineEdit_rectangleLength=30", "lineEdit_rectangleWidth=10",
                          "lineEdit_applicationRate=5.95", "lineEdit_streamWidth=10",
                          "lineEdit_streamDepth=1", "lineEdit_streamVelocity=1"});
            click(w(), "pushButton_computeLoad");
            click(w(), "pushButton_computeLength");
        });
        QWidget* profile = nullptr;
        for (QWidget* plot : w()->findChildren<QWidget*>())
            if (plot->accessibleName().startsWith("Plot of the peak concentration")) profile = plot;
        QVERIFY(profile);
        const QString said =
            QAccessible::queryAccessibleInterface(profile)->text(QAccessible::Description);
        QVERIFY2(said.contains("Affected reach: 281 ft"), qPrintable(said));
    }

    // Tab visits the inputs in reading order, then the panel's point field
    // and plots, then the table of points, its Add button (Remove and the
    // moves wait for a row) and the box of its field-data columns; the
    // results, read not typed, are no stops of their own.
    void tabVisitsTheInputsInOrder() {
        QApplication::setActiveWindow(w());
        QVERIFY(QTest::qWaitForWindowActive(w()));
        choose(w(), "comboBox_shape", "Rectangle");
        combo(w(), "comboBox_shape")->setFocus();
        QStringList chain;
        for (int step = 0; step < 40; ++step) {
            QWidget* at = QApplication::focusWidget();
            QVERIFY(at);
            const QString name = at->objectName().isEmpty()
                                     ? QString::fromLatin1(at->metaObject()->className())
                                     : at->objectName();
            if (!chain.isEmpty() && name == chain.first()) break;
            chain << name;
            QTest::keyClick(at, Qt::Key_Tab);
        }
        QCOMPARE(
            chain,
            QStringList({"comboBox_shape", "lineEdit_rectangleLength", "lineEdit_rectangleWidth",
                         "comboBox_product", "lineEdit_applicationRate", "pushButton_computeLoad",
                         "lineEdit_streamWidth", "lineEdit_streamDepth", "lineEdit_streamVelocity",
                         "lineEdit_slope", "lineEdit_meanAnnualFlow", "pushButton_computeLength",
                         "QwtPlotCanvas", "lineEdit_pointOfInterest", "tableWidget_points",
                         "pushButton_addPoint", "checkBox_fieldData"}));
        for (const char* result : {"lineEdit_area", "lineEdit_load", "lineEdit_reachLength"})
            QCOMPARE(edit(w(), result)->focusPolicy(), Qt::ClickFocus);
    }

    // Shift+F10 opens a plot's menu, as the Menu key and a right click do.
    void shiftF10OpensThePlotMenu() {
        QApplication::setActiveWindow(w());
        QVERIFY(QTest::qWaitForWindowActive(w()));
        QWidget* canvas = nullptr;
        for (QWidget* c : w()->findChildren<QWidget*>())
            if (QString(c->metaObject()->className()) == "QwtPlotCanvas") canvas = c;
        QVERIFY(canvas);
        canvas->setFocus();
        QString shown;
        QTimer::singleShot(0, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* a : menu->actions())
                    shown += a->text() + ";";
                menu->close();
            }
        });
        QTest::keyClick(canvas, Qt::Key_F10, Qt::ShiftModifier);
        QCOMPARE(shown, QString("Export PNG\u2026;Export SVG\u2026;Copy to clipboard;"));
    }

  private:
    AppWindow* w() { return window.get(); }
};

QTEST_MAIN(AccessibilityTest)
#include "test_accessibility.moc"
