#pragma once
// Helpers for the window tests: a watcher that answers every modal box the
// window opens and remembers what it showed, and user-like input (typed keys,
// list choices, button clicks) that starts the same handlers a user does.

#include "AppWindow.hpp"
#include "range_settings.hpp"

#include <QLineEdit>
#include <QList>
#include <QMap>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

class QComboBox;
class QPushButton;

// Exact comparison of doubles (QCOMPARE compares them fuzzily).
#define COMPARE_EXACT(actual, expected)                                                            \
    QVERIFY2((actual) == (expected), qPrintable(QStringLiteral("%1 is %2, expected %3")            \
                                                    .arg(#actual)                                  \
                                                    .arg(double(actual), 0, 'g', 17)               \
                                                    .arg(double(expected), 0, 'g', 17)))

namespace testkit {

// What one modal box showed before it was answered.
struct SeenBox {
    QString className;
    QString title;
    QString text;
    QString details; // the box's Details part, empty when it has none
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    bool hasParent = false;
    bool isModal = false;
    // The box itself, for a look at its size while it is open; null once it
    // has been answered.
    QPointer<QWidget> widget;
};

// Answers every modal box that opens while it lives, pressing its OK button
// (or closing it when it has none). A box opened inside capture() is handed to
// the caller; any other box is a stray: the window raised a box that the test
// did not ask for, and strays() makes the test fail.
class BoxWatcher {
  public:
    BoxWatcher();
    ~BoxWatcher();

    // Runs action and returns every box it opened, in order. whileOpen runs
    // while each box is still on screen, to look at the form behind it; a
    // box it answers (a button clicked, a dialog accepted) stays answered,
    // and a box raised while it acts is captured and answered in turn.
    QList<SeenBox> capture(const std::function<void()>& action,
                           const std::function<void(const SeenBox&)>& whileOpen = {});

    const QList<SeenBox>& strays() const { return stray; }

  private:
    void poll();

    QTimer timer;
    QList<QPointer<QWidget>> open_boxes; // handled, still on screen
    bool capturing = false;
    QList<SeenBox> captured;
    QList<SeenBox> stray;
    std::function<void(const SeenBox&)> onOpen;
};

QString describe(const QList<SeenBox>& boxes);

// A fresh window for each test function, for init(): a watcher for its boxes,
// then the window, shown and exposed.
void openWindow(std::unique_ptr<BoxWatcher>& boxes, std::unique_ptr<AppWindow>& window);

// For cleanup(): the widget closed, then the test fails on any box it did not
// ask for.
template <class Widget>
void closeWatched(std::unique_ptr<BoxWatcher>& boxes, std::unique_ptr<Widget>& widget) {
    widget.reset();
    QVERIFY2(boxes->strays().isEmpty(), qPrintable(describe(boxes->strays())));
    boxes.reset();
}

// User-like input.
QLineEdit* edit(QWidget* window, const char* name);
QComboBox* combo(QWidget* window, const char* name);
QPushButton* button(QWidget* window, const char* name);
// Replaces the field's text by typing: select all, erase, type. Every key
// emits textEdited as it does for a user.
void type(QWidget* window, const char* name, const QString& text);
// Chooses the list item with this text (fails the test when absent).
bool choose(QWidget* window, const char* name, const QString& item);
void click(QWidget* window, const char* name);
QString field(QWidget* window, const char* name);
// "lineEdit_x=text" pairs typed in order.
void typeAll(QWidget* window, const QStringList& entries);

// Every line edit of the form, and the text of each: a refused action or a
// dialog must leave this unchanged.
extern const QStringList all_fields;
QMap<QString, QString> snapshot(QWidget* window);

// The no-march example as the form shows it to the Ranges dialog: rectangle
// 30 x 10 ft, G75-F at 5.95, a stream 10 ft wide, 1 ft deep, 1 ft/s, no slope.
solmet::app::RangeForm exampleRangeForm();

} // namespace testkit
