#include "window_testkit.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <algorithm>

namespace testkit {

namespace {

QtMessageHandler previous_handler = nullptr;

// The offscreen platform cannot pass size hints to a window manager and says
// so for every window; that says nothing about the program.
void quietOffscreen(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains(QLatin1String("does not support propagateSizeHints"))) return;
    if (previous_handler) previous_handler(type, context, message);
}

} // namespace

BoxWatcher::BoxWatcher() {
    static const bool installed = [] {
        previous_handler = qInstallMessageHandler(quietOffscreen);
        return true;
    }();
    (void)installed;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [this] { poll(); });
    timer.start();
}

BoxWatcher::~BoxWatcher() {
    timer.stop();
}

QList<SeenBox> BoxWatcher::capture(const std::function<void()>& action,
                                   const std::function<void(const SeenBox&)>& whileOpen) {
    captured.clear();
    onOpen = whileOpen;
    capturing = true;
    action();
    capturing = false;
    onOpen = nullptr;
    return captured;
}

void BoxWatcher::poll() {
    // A box is handled once while it stays on screen; one shown again later
    // is a new box.
    open_boxes.erase(
        std::remove_if(open_boxes.begin(), open_boxes.end(),
                       [](const QPointer<QWidget>& b) { return b.isNull() || !b->isVisible(); }),
        open_boxes.end());
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || open_boxes.contains(modal)) return;
    open_boxes.append(modal);

    SeenBox seen;
    seen.className = QString::fromLatin1(modal->metaObject()->className());
    seen.title = modal->windowTitle();
    seen.hasParent = modal->parentWidget() != nullptr;
    seen.isModal = modal->isModal();
    seen.widget = modal;
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box) {
        seen.text = box->text();
        seen.details = box->detailedText();
        seen.icon = box->icon();
        seen.buttons = box->buttons().size();
    }
    if (capturing) {
        captured.append(seen);
        if (onOpen) {
            // A box raised while whileOpen acts on this one (a dialog's own
            // message, say) is a box of the same action: the timer does not
            // fire again until this poll returns, so a second one watches
            // meanwhile.
            QTimer inner;
            inner.setInterval(5);
            QObject::connect(&inner, &QTimer::timeout, [this] { poll(); });
            inner.start();
            onOpen(seen);
        }
    } else {
        stray.append(seen);
    }
    // A box that whileOpen answered itself is left as answered.
    if (!modal->isVisible()) return;
    QAbstractButton* ok = box ? box->button(QMessageBox::Ok) : nullptr;
    if (ok) {
        ok->click();
    } else {
        modal->close();
    }
}

QString describe(const QList<SeenBox>& boxes) {
    QStringList parts;
    for (const SeenBox& b : boxes)
        parts << QStringLiteral("[%1] %2").arg(b.title, b.text);
    return parts.join(QStringLiteral("; "));
}

QLineEdit* edit(QWidget* window, const char* name) {
    return window->findChild<QLineEdit*>(QString::fromLatin1(name));
}

QComboBox* combo(QWidget* window, const char* name) {
    return window->findChild<QComboBox*>(QString::fromLatin1(name));
}

QPushButton* button(QWidget* window, const char* name) {
    return window->findChild<QPushButton*>(QString::fromLatin1(name));
}

void type(QWidget* window, const char* name, const QString& text) {
    QLineEdit* e = edit(window, name);
    if (!e->text().isEmpty()) {
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
    }
    QTest::keyClicks(e, text);
}

bool choose(QWidget* window, const char* name, const QString& item) {
    QComboBox* c = combo(window, name);
    const int index = c->findText(item, Qt::MatchExactly);
    if (index < 0) return false;
    c->setCurrentIndex(index);
    return true;
}

void click(QWidget* window, const char* name) {
    QTest::mouseClick(button(window, name), Qt::LeftButton);
}

QString field(QWidget* window, const char* name) {
    return edit(window, name)->text();
}

void typeAll(QWidget* window, const QStringList& entries) {
    for (const QString& entry : entries) {
        const int eq = entry.indexOf('=');
        type(window, entry.left(eq).toLatin1().constData(), entry.mid(eq + 1));
    }
}

const QStringList all_fields = {
    "lineEdit_rectangleLength", "lineEdit_rectangleWidth", "lineEdit_ellipseR1",
    "lineEdit_ellipseR2",       "lineEdit_circleRadius",   "lineEdit_applicationRate",
    "lineEdit_mixRatio",        "lineEdit_area",           "lineEdit_load",
    "lineEdit_streamWidth",     "lineEdit_streamDepth",    "lineEdit_streamVelocity",
    "lineEdit_slope",           "lineEdit_discharge",      "lineEdit_toxicity",
    "lineEdit_exposureTime",    "lineEdit_reachLength",    "lineEdit_meanAnnualFlow"};

QMap<QString, QString> snapshot(QWidget* window) {
    QMap<QString, QString> s;
    for (const QString& name : all_fields)
        s[name] = field(window, name.toLatin1().constData());
    return s;
}

void openWindow(std::unique_ptr<BoxWatcher>& boxes, std::unique_ptr<AppWindow>& window) {
    boxes = std::make_unique<BoxWatcher>();
    window = std::make_unique<AppWindow>();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

solmet::app::RangeForm exampleRangeForm() {
    using solmet::app::RangedInput;
    solmet::app::RangeForm form;
    form.shape = solmet::Shape::rectangle;
    form.product = 3;
    form.product_name = "Phos-Chek G75-F - Historic";
    form.toxicity = "100.0";
    form.inputs = {{RangedInput::drop_length, "Length (feet)", "30"},
                   {RangedInput::drop_width, "Width (feet)", "10"},
                   {RangedInput::rate, "Application Rate (gallons per 100 square feet)", "5.95"},
                   {RangedInput::width, "Stream Width (feet)", "10"},
                   {RangedInput::depth, "Stream Depth (feet)", "1"},
                   {RangedInput::velocity, "Stream Velocity (feet per second)", "1"},
                   {RangedInput::slope, "Slope (percent)", ""}};
    return form;
}

} // namespace testkit
