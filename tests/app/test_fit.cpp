// What the user sees at the fields and in the boxes: every label whole at any
// size the window allows, information boxes that fit the screen and their
// title, a red frame and a reason at an input that cannot make a valid
// calculation, the slope's placeholder, the toxicity note, and result fields
// that can be selected and copied.

#include "window_testkit.hpp"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTest>

#include <memory>

using namespace testkit;

namespace {

// A red frame shows at the field's left edge, halfway down.
bool framedRed(QLineEdit* field) {
    const QImage image = field->grab().toImage();
    const QColor edge = image.pixelColor(0, image.height() / 2);
    return edge.red() > 150 && edge.green() < 80 && edge.blue() < 80;
}

// The field keeps its input colour inside the frame, marked or not.
QColor inside(QLineEdit* field) {
    const QImage image = field->grab().toImage();
    return image.pixelColor(image.width() - 6, image.height() / 2);
}

const QColor orange(252, 175, 62);

// The text of a field's label: lineEdit_x is labelled by label_x.
QString fieldLabel(QWidget* window, QString field) {
    field.replace(QLatin1String("lineEdit_"), QLatin1String("label_"));
    return window->findChild<QLabel*>(field)->text();
}

// Lets the window settle after a resize: the floor under the form follows
// its width, which can move the window's size once more.
void settle(QWidget* window) {
    for (int i = 0; i < 5; ++i)
        QTest::qWait(10);
    (void)window;
}

} // namespace

class FitTest : public QObject {
    Q_OBJECT

    std::unique_ptr<BoxWatcher> boxes;
    std::unique_ptr<AppWindow> window;
    QWidget* w() { return window.get(); }

  private slots:
    void init() { openWindow(boxes, window); }
    void cleanup() { closeWatched(boxes, window); }

    void labelsWhole_data();
    void labelsWhole();
    void infoBoxesFit_data();
    void infoBoxesFit();
    void fieldMarks_data();
    void fieldMarks();
    void markGoesWithClearedText();
    void pointOfInterestMarked_data();
    void pointOfInterestMarked();
    void slopeSaysOptional();
    void toxicityNote();
    void resultsCopyable_data();
    void resultsCopyable();
};

void FitTest::labelsWhole_data() {
    QTest::addColumn<QSize>("asked"); // empty: the size the window opens at
    QTest::newRow("default") << QSize();
    QTest::newRow("smallest") << QSize(1, 1);
    QTest::newRow("narrowest, tall") << QSize(1, 1400);
    QTest::newRow("wide, shortest") << QSize(1600, 1);
    QTest::newRow("a little wider than the least") << QSize(760, 1);
}

void FitTest::labelsWhole() {
    QFETCH(QSize, asked);
    if (asked.isValid()) window->resize(asked);
    settle(w());
    int seen = 0;
    for (QLabel* label : window->centralWidget()->findChildren<QLabel*>()) {
        if (!label->isVisible()) continue;
        ++seen;
        const QString what = QStringLiteral("%1 %2x%3 in a %4x%5 window")
                                 .arg(label->objectName())
                                 .arg(label->width())
                                 .arg(label->height())
                                 .arg(window->width())
                                 .arg(window->height());
        if (label->wordWrap()) {
            QVERIFY2(label->height() >= label->heightForWidth(label->width()), qPrintable(what));
        } else {
            QVERIFY2(label->height() >= label->minimumSizeHint().height(), qPrintable(what));
            QVERIFY2(label->width() >= label->minimumSizeHint().width(), qPrintable(what));
        }
    }
    QVERIFY(seen >= 20);
}

void FitTest::infoBoxesFit_data() {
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

void FitTest::infoBoxesFit() {
    QFETCH(QString, action);
    QFETCH(QString, title);
    const QRect free = window->screen()->availableGeometry();
    int width = 0, height = 0, title_room = 0;
    bool ok_inside = false;
    const auto seen =
        boxes->capture([&] { window->findChild<QAction*>(action)->trigger(); },
                       [&](const SeenBox& box) {
                           QWidget* b = box.widget;
                           width = b->width();
                           height = b->frameGeometry().height();
                           // The title and at least three title-bar buttons fit beside it.
                           title_room =
                               QFontMetrics(QApplication::font("QMdiSubWindowTitleBar"))
                                   .horizontalAdvance(box.title) +
                               3 * b->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, b);
                           auto* ok = qobject_cast<QMessageBox*>(b)->button(QMessageBox::Ok);
                           ok_inside = ok->isVisible() && b->rect().contains(ok->geometry());
                       });
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].title, title);
    QVERIFY2(height <= free.height(),
             qPrintable(QStringLiteral("%1 px tall on %2 px").arg(height).arg(free.height())));
    QVERIFY2(width >= title_room, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(title_room)));
    QVERIFY(ok_inside);
}

void FitTest::fieldMarks_data() {
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("reason"); // empty: no mark
    QTest::newRow("length 30") << "Rectangle"
                               << "lineEdit_rectangleLength"
                               << "30"
                               << "";
    QTest::newRow("length nan") << "Rectangle"
                                << "lineEdit_rectangleLength"
                                << "nan"
                                << "finite";
    QTest::newRow("width -3") << "Rectangle"
                              << "lineEdit_rectangleWidth"
                              << "-3"
                              << "Negative";
    QTest::newRow("R1 0") << "Ellipse"
                          << "lineEdit_ellipseR1"
                          << "0"
                          << "Zero";
    QTest::newRow("R2 inf") << "Ellipse"
                            << "lineEdit_ellipseR2"
                            << "inf"
                            << "finite";
    QTest::newRow("radius 1,5") << "Circle"
                                << "lineEdit_circleRadius"
                                << "1,5"
                                << "Not a number";
    QTest::newRow("rate 0") << "Circle"
                            << "lineEdit_applicationRate"
                            << "0"
                            << "Zero";
    QTest::newRow("rate 0.1") << "Circle"
                              << "lineEdit_applicationRate"
                              << "0.1"
                              << "";
    QTest::newRow("stream width abc") << ""
                                      << "lineEdit_streamWidth"
                                      << "abc"
                                      << "Not a number";
    QTest::newRow("depth -1") << ""
                              << "lineEdit_streamDepth"
                              << "-1"
                              << "Negative";
    QTest::newRow("velocity 0") << ""
                                << "lineEdit_streamVelocity"
                                << "0"
                                << "Zero";
    QTest::newRow("velocity 1.5") << ""
                                  << "lineEdit_streamVelocity"
                                  << "1.5"
                                  << "";
    QTest::newRow("slope 0") << ""
                             << "lineEdit_slope"
                             << "0"
                             << "";
    QTest::newRow("slope -0.5") << ""
                                << "lineEdit_slope"
                                << "-0.5"
                                << "Negative";
    QTest::newRow("slope nan") << ""
                               << "lineEdit_slope"
                               << "nan"
                               << "finite";
}

void FitTest::fieldMarks() {
    QFETCH(QString, shape);
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(QString, reason);
    if (!shape.isEmpty()) choose(w(), "comboBox_shape", shape);
    QLineEdit* e = edit(w(), name.toLatin1().constData());
    QVERIFY(!framedRed(e));

    // Marked as the text is typed, without any button.
    type(w(), name.toLatin1().constData(), typed);
    QCOMPARE(inside(e), orange);
    if (reason.isEmpty()) {
        QVERIFY2(!framedRed(e), qPrintable(e->toolTip()));
        QCOMPARE(e->toolTip(), QString());
    } else {
        QVERIFY(framedRed(e));
        QVERIFY2(e->toolTip().contains(reason), qPrintable(e->toolTip()));
    }
    // The reason is in the status bar too, under the field's label.
    const QString label = fieldLabel(w(), name);
    QCOMPARE(window->statusBar()->currentMessage(),
             reason.isEmpty() ? QString() : label + ": " + e->toolTip());

    // Erased by the user: no mark, and its reason leaves the status bar.
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    QVERIFY(!framedRed(e));
    QCOMPARE(e->toolTip(), QString());
    QCOMPARE(window->statusBar()->currentMessage(), QString());
}

void FitTest::markGoesWithClearedText() {
    // A shape change empties the old shape's fields, and their marks with them.
    choose(w(), "comboBox_shape", "Rectangle");
    type(w(), "lineEdit_rectangleLength", "-1");
    QVERIFY(framedRed(edit(w(), "lineEdit_rectangleLength")));
    choose(w(), "comboBox_shape", "Circle");
    QCOMPARE(field(w(), "lineEdit_rectangleLength"), QString());
    QVERIFY(!framedRed(edit(w(), "lineEdit_rectangleLength")));
    QCOMPARE(edit(w(), "lineEdit_rectangleLength")->toolTip(), QString());
}

void FitTest::pointOfInterestMarked_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("reason"); // empty: no mark
    QTest::newRow("150") << "150"
                         << "";
    QTest::newRow("-5") << "-5"
                        << "Negative";
    QTest::newRow("0") << "0"
                       << "Zero";
    QTest::newRow("1,5") << "1,5"
                         << "Not a number";
    QTest::newRow("inf") << "inf"
                         << "finite";
}

void FitTest::pointOfInterestMarked() {
    // The results panel's one input is marked as typed like every field of
    // the form, with its reason in the status bar.
    QFETCH(QString, typed);
    QFETCH(QString, reason);
    QLineEdit* e = edit(w(), "lineEdit_pointOfInterest");
    const QString hint = e->toolTip();
    type(w(), "lineEdit_pointOfInterest", typed);
    QCOMPARE(inside(e), orange);
    const QString bar = window->statusBar()->currentMessage();
    if (reason.isEmpty()) {
        QVERIFY(!framedRed(e));
        QCOMPARE(e->toolTip(), hint);
        QCOMPARE(bar, QString());
    } else {
        QVERIFY(framedRed(e));
        QVERIFY2(e->toolTip().contains(reason), qPrintable(e->toolTip()));
        QCOMPARE(bar, "Point of interest (feet downstream): " + e->toolTip());
    }
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    QVERIFY(!framedRed(e));
    QCOMPARE(e->toolTip(), hint);
    QCOMPARE(window->statusBar()->currentMessage(), QString());
}

void FitTest::slopeSaysOptional() {
    QCOMPARE(edit(w(), "lineEdit_slope")->placeholderText(), QString("optional"));
    QCOMPARE(field(w(), "lineEdit_slope"), QString());
}

void FitTest::toxicityNote() {
    auto* label = w()->findChild<QLabel*>("label_toxicity");
    QCOMPARE(label->text(), QString("Toxicity Value (mg / L)*"));
    QVERIFY2(label->toolTip().contains("catalogue"), qPrintable(label->toolTip()));
}

void FitTest::resultsCopyable_data() {
    QTest::addColumn<QString>("name");
    for (const char* name :
         {"lineEdit_mixRatio", "lineEdit_area", "lineEdit_load", "lineEdit_discharge",
          "lineEdit_toxicity", "lineEdit_exposureTime", "lineEdit_reachLength"})
        QTest::newRow(name) << name;
}

void FitTest::resultsCopyable() {
    QFETCH(QString, name);
    QLineEdit* e = edit(w(), name.toLatin1().constData());
    QVERIFY(e->isReadOnly());
    e->setText("256234");
    QApplication::clipboard()->clear();
    QApplication::setActiveWindow(w());
    QVERIFY(QTest::qWaitForWindowActive(w()));
    // Clicked into, all selected and copied, as a user would.
    QTest::mouseClick(e, Qt::LeftButton);
    QTRY_VERIFY(e->hasFocus());
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(e->selectedText(), QString("256234"));
    QTest::keyClick(e, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString("256234"));
    QCOMPARE(e->text(), QString("256234"));
}

QTEST_MAIN(FitTest)
#include "test_fit.moc"
