// The form as it comes up: every object of the widget tree with its name,
// class, parent, text and properties, the layouts in their order, the three
// palettes, the window size and the state of every field before the user
// touches anything.

#include "form_keys.hpp"
#include "window_testkit.hpp"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSpacerItem>
#include <QStatusBar>
#include <QTest>
#include <QTranslator>

#include <memory>

using namespace testkit;

namespace {

const QColor orange(252, 175, 62);
const QColor blue(114, 159, 207);
const QColor greyish(239, 235, 231);

const QStringList product_names = {"Select Product",
                                   "Phos-Chek MVP-Fx",
                                   "Phos-Chek MVP-F",
                                   "Phos-Chek 259-Fx",
                                   "Phos-Chek LC-95A-R",
                                   "Phos-Chek LC-95A-Fx",
                                   "Phos-Chek LC-95A-F",
                                   "Phos-Chek D75-F - Historic",
                                   "Phos-Chek D75-R - Historic",
                                   "Phos-Chek G75-F - Historic",
                                   "Phos-Chek G75-W - Historic",
                                   "Phos-Chek P100-F - Historic",
                                   "Phos-Chek 259-F - Historic",
                                   "Phos-Chek LC-95A-R of F - Historic"};

const QString title_html =
    "<html><head/><body><p><span style=\" font-size:14pt; font-weight:600;\">BRAVIK SOLMET - "
    "Halvine</span></p></body></html>";

// Describes a layout item as the tables name it: a widget or layout by its
// object name, a spacer as "spacer".
QString itemName(QLayoutItem* item) {
    if (item->widget()) return item->widget()->objectName();
    if (item->layout()) return item->layout()->objectName();
    if (item->spacerItem()) return QStringLiteral("spacer");
    return QStringLiteral("?");
}

// Records which texts were asked for translation, under which context.
class RecordingTranslator : public QTranslator {
  public:
    mutable QSet<QString> asked; // "context|source"
    QString translate(const char* context, const char* source, const char* = nullptr,
                      int = -1) const override {
        asked.insert(QString::fromUtf8(context) + '|' + QString::fromUtf8(source));
        return QString();
    }
    bool isEmpty() const override { return false; }
};

} // namespace

class FormTest : public QObject {
    Q_OBJECT

    std::unique_ptr<BoxWatcher> boxes;
    std::unique_ptr<AppWindow> window;

  private slots:
    void init() { openWindow(boxes, window); }
    void cleanup() { closeWatched(boxes, window); }

    void mainWindow_data();
    void mainWindow();
    void widgets_data();
    void widgets();
    void labels_data();
    void labels();
    void lineEdits_data();
    void lineEdits();
    void selectorPalette_data();
    void selectorPalette();
    void titleAndGroups();
    void lists();
    // The form's rules name the fields by the layout's own labels and list
    // texts, which the page and every refusal box quote.
    void formWordsAreTheLayouts();
    void layouts_data();
    void layouts();
    void gridCells_data();
    void gridCells();
    void layoutSettings();
    void menu();
    void sizeFollowsScreen();
    void startState();
    void textsPassThroughTranslation();
};

void FormTest::mainWindow_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("expected");
    QTest::newRow("object name") << "objectName"
                                 << "MainWindow";
    // The file name of the case shown before the program's title, with the
    // place of the modified mark.
    QTest::newRow("title") << "windowTitle"
                           << "Untitled[*] - BRAVIK SOLMET";
    QTest::newRow("central widget") << "central"
                                    << "centralwidget";
    QTest::newRow("menu bar") << "menuBar"
                              << "menubar";
    QTest::newRow("status bar") << "statusBar"
                                << "statusbar";
}

void FormTest::mainWindow() {
    QFETCH(QString, what);
    QFETCH(QString, expected);
    QString actual;
    if (what == "objectName") actual = window->objectName();
    if (what == "windowTitle") actual = window->windowTitle();
    if (what == "central") actual = window->centralWidget()->objectName();
    if (what == "menuBar") actual = window->menuBar()->objectName();
    if (what == "statusBar") actual = window->statusBar()->objectName();
    QCOMPARE(actual, expected);
}

void FormTest::widgets_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("parentName");
    QTest::addColumn<QString>("text");
    const auto row = [](const char* name, const char* cls, const char* parent, QString text) {
        QTest::newRow(name) << QString(name) << QString(cls) << QString(parent) << text;
    };
    row("label_Title", "QLabel", "centralwidget", title_html);
    row("groupBox", "QGroupBox", "centralwidget", "STEP 1: Load Estimation");
    row("groupBox_2", "QGroupBox", "centralwidget", "STEP 2: Vulnerable Habitat Estimation");
    row("label_rectangle", "QLabel", "groupBox", "Rectangle");
    row("label_ellipse", "QLabel", "groupBox", "Ellipse");
    row("label_ellipseR2", "QLabel", "groupBox", "Semimajor Axis R2 (feet)");
    row("lineEdit_ellipseR2", "QLineEdit", "groupBox", "");
    row("label_ellipseR1", "QLabel", "groupBox", "Semiminor Axis R1 (feet)");
    row("lineEdit_ellipseR1", "QLineEdit", "groupBox", "");
    row("label_rectangleLength", "QLabel", "groupBox", "Length (feet)");
    row("lineEdit_rectangleLength", "QLineEdit", "groupBox", "");
    row("label_rectangleWidth", "QLabel", "groupBox", "Width (feet)");
    row("lineEdit_rectangleWidth", "QLineEdit", "groupBox", "");
    row("label_circle", "QLabel", "groupBox", "Circle");
    row("label_circleRadius", "QLabel", "groupBox", "Radius (feet)");
    row("lineEdit_circleRadius", "QLineEdit", "groupBox", "");
    row("comboBox_shape", "QComboBox", "groupBox", "Select Errant Drop Shape");
    row("comboBox_product", "QComboBox", "groupBox", "Select Product");
    row("label_applicationRate", "QLabel", "groupBox",
        "Application Rate (gallons per 100 square feet)");
    row("lineEdit_applicationRate", "QLineEdit", "groupBox", "");
    row("label_mixRatio", "QLabel", "groupBox", "Mix Ratio of tank mix (pounds per gallon)");
    row("lineEdit_mixRatio", "QLineEdit", "groupBox", "");
    row("pushButton_computeLoad", "QPushButton", "groupBox", "Compute Load");
    row("label_Area", "QLabel", "groupBox", "Area (square feet)");
    row("lineEdit_area", "QLineEdit", "groupBox", "");
    row("label_load", "QLabel", "groupBox", "Load of tank mix delivered to stream (pounds)");
    row("lineEdit_load", "QLineEdit", "groupBox", "");
    row("label_streamWidth", "QLabel", "groupBox_2", "Stream Width (feet)");
    row("lineEdit_streamWidth", "QLineEdit", "groupBox_2", "");
    row("label_streamDepth", "QLabel", "groupBox_2", "Stream Depth (feet)");
    row("lineEdit_streamDepth", "QLineEdit", "groupBox_2", "");
    row("label_streamVelocity", "QLabel", "groupBox_2", "Stream Velocity (feet per second)");
    row("lineEdit_streamVelocity", "QLineEdit", "groupBox_2", "");
    row("label_slope", "QLabel", "groupBox_2", "Slope (percent)");
    row("lineEdit_slope", "QLineEdit", "groupBox_2", "");
    row("label_discharge", "QLabel", "groupBox_2", "Discharge (cubic feet per second)");
    row("lineEdit_discharge", "QLineEdit", "groupBox_2", "");
    row("label_meanAnnualFlow", "QLabel", "groupBox_2",
        "Mean Annual Discharge (cfs)");
    row("lineEdit_meanAnnualFlow", "QLineEdit", "groupBox_2", "");
    row("label_toxicity", "QLabel", "groupBox_2", "Toxicity Value (mg / L)*");
    row("lineEdit_toxicity", "QLineEdit", "groupBox_2", "");
    row("pushButton_computeLength", "QPushButton", "groupBox_2", "Compute Length");
    row("label_exposureTime", "QLabel", "groupBox_2",
        "Maximum exposure time over toxicity value (hours)");
    row("lineEdit_exposureTime", "QLineEdit", "groupBox_2", "");
    row("label_reachLength", "QLabel", "groupBox_2", "Affected reach length (feet)");
    row("lineEdit_reachLength", "QLineEdit", "groupBox_2", "");
    row("menubar", "QMenuBar", "MainWindow", "");
    row("menuInformation", "QMenu", "menubar", "&Information");
    row("statusbar", "QStatusBar", "MainWindow", "");
}

void FormTest::widgets() {
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, parentName);
    QFETCH(QString, text);
    const auto found = window->findChildren<QWidget*>(name);
    QCOMPARE(found.size(), 1);
    QWidget* w = found.first();
    QCOMPARE(QString(w->metaObject()->className()), className);
    QVERIFY(w->parentWidget());
    QCOMPARE(w->parentWidget()->objectName(), parentName);
    QString shown;
    if (auto* l = qobject_cast<QLabel*>(w)) shown = l->text();
    if (auto* e = qobject_cast<QLineEdit*>(w)) shown = e->text();
    if (auto* g = qobject_cast<QGroupBox*>(w)) shown = g->title();
    if (auto* b = qobject_cast<QPushButton*>(w)) shown = b->text();
    if (auto* c = qobject_cast<QComboBox*>(w)) shown = c->currentText();
    if (auto* m = qobject_cast<QMenu*>(w)) shown = m->title();
    QCOMPARE(shown, text);
}

void FormTest::labels_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("wordWrap");
    for (const char* unwrapped :
         {"label_Title", "label_rectangle", "label_ellipse", "label_circle"})
        QTest::newRow(unwrapped) << QString(unwrapped) << false;
    for (const char* wrapped :
         {"label_ellipseR2", "label_ellipseR1", "label_rectangleLength", "label_rectangleWidth",
          "label_circleRadius", "label_applicationRate", "label_mixRatio", "label_Area",
          "label_load", "label_streamWidth", "label_streamDepth", "label_streamVelocity",
          "label_slope", "label_meanAnnualFlow", "label_discharge", "label_toxicity",
          "label_exposureTime", "label_reachLength"})
        QTest::newRow(wrapped) << QString(wrapped) << true;
}

void FormTest::labels() {
    QFETCH(QString, name);
    QFETCH(bool, wordWrap);
    auto* label = window->findChild<QLabel*>(name);
    QVERIFY(label);
    QCOMPARE(label->alignment(), Qt::Alignment(Qt::AlignCenter));
    QCOMPARE(label->wordWrap(), wordWrap);
}

void FormTest::lineEdits_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("palette"); // input, result or default
    for (const char* dim : {"lineEdit_ellipseR2", "lineEdit_ellipseR1", "lineEdit_rectangleLength",
                            "lineEdit_rectangleWidth", "lineEdit_circleRadius"})
        QTest::newRow(dim) << QString(dim) << false << false << "input";
    for (const char* in :
         {"lineEdit_applicationRate", "lineEdit_streamWidth", "lineEdit_streamDepth",
          "lineEdit_streamVelocity", "lineEdit_slope", "lineEdit_meanAnnualFlow"})
        QTest::newRow(in) << QString(in) << true << false << "input";
    for (const char* shown : {"lineEdit_mixRatio", "lineEdit_area", "lineEdit_discharge"})
        QTest::newRow(shown) << QString(shown) << true << true << "default";
    for (const char* result :
         {"lineEdit_load", "lineEdit_toxicity", "lineEdit_exposureTime", "lineEdit_reachLength"})
        QTest::newRow(result) << QString(result) << true << true << "result";
}

void FormTest::lineEdits() {
    QFETCH(QString, name);
    QFETCH(bool, enabled);
    QFETCH(bool, readOnly);
    QFETCH(QString, palette);
    QLineEdit* e = window->findChild<QLineEdit*>(name);
    QVERIFY(e);
    QCOMPARE(e->isEnabled(), enabled);
    QCOMPARE(e->isReadOnly(), readOnly);
    QCOMPARE(e->dragEnabled(), false);
    QVERIFY(e->text().isEmpty());

    const QPalette p = e->palette();
    if (palette == "default") {
        // Nothing of its own: every role comes from the application.
        QCOMPARE(p.resolve(), 0u);
        return;
    }
    // Base and the texts on it are its own, set together so that they read
    // on any palette; everything else is inherited.
    QCOMPARE(p.resolve(),
             (1u << QPalette::Base) | (1u << QPalette::Text) | (1u << QPalette::PlaceholderText));
    const QColor live = palette == "input" ? orange : blue;
    QCOMPARE(p.brush(QPalette::Active, QPalette::Base).color(), live);
    QCOMPARE(p.brush(QPalette::Inactive, QPalette::Base).color(), live);
    QCOMPARE(p.brush(QPalette::Disabled, QPalette::Base).color(), greyish);
    QCOMPARE(p.brush(QPalette::Active, QPalette::Base).style(), Qt::SolidPattern);
}

void FormTest::selectorPalette_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("shape") << "comboBox_shape";
    QTest::newRow("product") << "comboBox_product";
}

void FormTest::selectorPalette() {
    QFETCH(QString, name);
    const QPalette p = window->findChild<QComboBox*>(name)->palette();
    QCOMPARE(p.resolve(), (1u << QPalette::Button) | (1u << QPalette::ButtonText));
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        QCOMPARE(p.brush(group, QPalette::Button).color(), orange);
        QCOMPARE(p.brush(group, QPalette::Button).style(), Qt::SolidPattern);
    }
}

void FormTest::titleAndGroups() {
    auto* title = window->findChild<QLabel*>("label_Title");
    QCOMPARE(title->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    QCOMPARE(title->sizePolicy().verticalPolicy(), QSizePolicy::Maximum);
    QCOMPARE(title->sizePolicy().horizontalStretch(), 0);
    QCOMPARE(title->sizePolicy().verticalStretch(), 0);
    QCOMPARE(title->frameShadow(), QFrame::Sunken);
    QCOMPARE(title->frameShape(), QFrame::NoFrame);
    QCOMPARE(title->lineWidth(), 0);
    QCOMPARE(title->textFormat(), Qt::AutoText);

    auto* step1 = window->findChild<QGroupBox*>("groupBox");
    QCOMPARE(step1->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    QCOMPARE(step1->sizePolicy().verticalPolicy(), QSizePolicy::Preferred);
    QVERIFY(!step1->isFlat());
    QVERIFY(!step1->isCheckable());

    QCOMPARE(window->centralWidget()->layoutDirection(), Qt::LeftToRight);
}

void FormTest::lists() {
    QComboBox* shape = combo(window.get(), "comboBox_shape");
    QStringList shapes;
    for (int i = 0; i < shape->count(); ++i)
        shapes << shape->itemText(i);
    QCOMPARE(shapes, QStringList({"Select Errant Drop Shape", "Rectangle", "Ellipse", "Circle"}));
    QCOMPARE(shape->currentIndex(), 0);

    QComboBox* product = combo(window.get(), "comboBox_product");
    QStringList products;
    for (int i = 0; i < product->count(); ++i)
        products << product->itemText(i);
    QCOMPARE(products, product_names);
    QCOMPARE(product->currentIndex(), 0);
}

void FormTest::formWordsAreTheLayouts() {
    const std::pair<const char*, const char*> labelled[] = {
        {"drop_length_ft", "label_rectangleLength"},
        {"drop_width_ft", "label_rectangleWidth"},
        {"r1_ft", "label_ellipseR1"},
        {"r2_ft", "label_ellipseR2"},
        {"radius_ft", "label_circleRadius"},
        {"rate_gal_per_100ft2", "label_applicationRate"},
        {solmet::form::mix_ratio_key, "label_mixRatio"},
        {"area_ft2", "label_Area"},
        {"load_lb", "label_load"},
        {"width_ft", "label_streamWidth"},
        {"depth_ft", "label_streamDepth"},
        {"velocity_ft_s", "label_streamVelocity"},
        {"slope_pct", "label_slope"},
        {"mean_annual_flow_cfs", "label_meanAnnualFlow"},
        {"discharge_cfs", "label_discharge"},
        {solmet::form::toxicity_key, "label_toxicity"},
        {"exposure_hours", "label_exposureTime"},
        {"reach_ft", "label_reachLength"},
    };
    for (const auto& [key, name] : labelled) {
        auto* label = window->findChild<QLabel*>(name);
        QVERIFY2(label, name);
        QCOMPARE(QString::fromStdString(solmet::form::label(key)), label->text());
    }
    QComboBox* shape = combo(window.get(), "comboBox_shape");
    QStringList shapes;
    for (const std::string& text : solmet::form::shape_texts())
        shapes << QString::fromStdString(text);
    QCOMPARE(shape->count(), shapes.size());
    for (int i = 0; i < shape->count(); ++i)
        QCOMPARE(shape->itemText(i), shapes[i]);
}

void FormTest::layouts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("placedIn"); // widget whose top layout it is, or parent layout
    QTest::addColumn<QStringList>("items");
    const auto row = [](const char* name, const char* cls, const char* in, QStringList items) {
        QTest::newRow(name) << QString(name) << QString(cls) << QString(in) << items;
    };
    row("verticalLayout_2", "QVBoxLayout", "centralwidget", {"verticalLayout"});
    row("verticalLayout", "QVBoxLayout", "verticalLayout_2",
        {"label_Title", "groupBox", "groupBox_2"});
    row("horizontalLayout_2", "QHBoxLayout", "groupBox", {"horizontalLayout"});
    row("horizontalLayout", "QHBoxLayout", "horizontalLayout_2",
        {"gridLayout", "spacer", "verticalLayout_4", "spacer", "verticalLayout_7"});
    row("gridLayout", "QGridLayout", "horizontalLayout",
        {"comboBox_shape", "label_rectangle", "horizontalLayout_7", "label_ellipse",
         "horizontalLayout_8", "label_circle", "verticalLayout_18"});
    row("horizontalLayout_7", "QHBoxLayout", "gridLayout",
        {"verticalLayout_14", "verticalLayout_15"});
    row("verticalLayout_14", "QVBoxLayout", "horizontalLayout_7",
        {"label_rectangleLength", "lineEdit_rectangleLength"});
    row("verticalLayout_15", "QVBoxLayout", "horizontalLayout_7",
        {"label_rectangleWidth", "lineEdit_rectangleWidth"});
    row("horizontalLayout_8", "QHBoxLayout", "gridLayout",
        {"verticalLayout_16", "verticalLayout_17"});
    row("verticalLayout_16", "QVBoxLayout", "horizontalLayout_8",
        {"label_ellipseR2", "lineEdit_ellipseR2"});
    row("verticalLayout_17", "QVBoxLayout", "horizontalLayout_8",
        {"label_ellipseR1", "lineEdit_ellipseR1"});
    row("verticalLayout_18", "QVBoxLayout", "gridLayout",
        {"label_circleRadius", "lineEdit_circleRadius"});
    row("verticalLayout_4", "QVBoxLayout", "horizontalLayout",
        {"comboBox_product", "label_applicationRate", "lineEdit_applicationRate", "label_mixRatio",
         "lineEdit_mixRatio"});
    row("verticalLayout_7", "QVBoxLayout", "horizontalLayout",
        {"pushButton_computeLoad", "label_Area", "lineEdit_area", "label_load", "lineEdit_load"});
    row("horizontalLayout_3", "QHBoxLayout", "groupBox_2", {"horizontalLayout_6"});
    row("horizontalLayout_6", "QHBoxLayout", "horizontalLayout_3",
        {"verticalLayout_10", "spacer", "verticalLayout_11", "spacer", "verticalLayout_12"});
    row("verticalLayout_10", "QVBoxLayout", "horizontalLayout_6",
        {"label_streamWidth", "lineEdit_streamWidth", "label_streamDepth", "lineEdit_streamDepth",
         "label_streamVelocity", "lineEdit_streamVelocity", "label_slope", "lineEdit_slope"});
    // The mean annual discharge under the discharge Q it divides: in the
    // first column the form would outgrow a 1366 x 768 screen.
    row("verticalLayout_11", "QVBoxLayout", "horizontalLayout_6",
        {"label_discharge", "lineEdit_discharge", "label_meanAnnualFlow", "lineEdit_meanAnnualFlow",
         "label_toxicity", "lineEdit_toxicity"});
    row("verticalLayout_12", "QVBoxLayout", "horizontalLayout_6",
        {"pushButton_computeLength", "label_exposureTime", "lineEdit_exposureTime",
         "label_reachLength", "lineEdit_reachLength"});
}

void FormTest::layouts() {
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, placedIn);
    QFETCH(QStringList, items);
    const auto found = window->findChildren<QLayout*>(name);
    QCOMPARE(found.size(), 1);
    QLayout* layout = found.first();
    QCOMPARE(QString(layout->metaObject()->className()), className);

    // Either the top layout of a widget or nested in a parent layout.
    QWidget* owner = window->findChild<QWidget*>(placedIn);
    if (owner) {
        QCOMPARE(owner->layout(), layout);
    } else {
        auto* parent = qobject_cast<QLayout*>(layout->parent());
        QVERIFY(parent);
        QCOMPARE(parent->objectName(), placedIn);
    }

    QStringList actual;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        actual << itemName(item);
        if (QSpacerItem* spacer = item->spacerItem()) {
            QCOMPARE(spacer->sizeHint(), QSize(40, 20));
            QCOMPARE(spacer->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
            QCOMPARE(spacer->sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
        }
    }
    QCOMPARE(actual, items);
}

void FormTest::gridCells_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("item"); // empty: nothing in the cell
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            QTest::addRow("row %d col %d", r, c) << r << c << QString();
    QTest::newRow("row 2 col 0") << 2 << 0 << QString();
    QTest::newRow("row 2 col 1") << 2 << 1 << "comboBox_shape";
    QTest::newRow("row 3 col 0") << 3 << 0 << "label_rectangle";
    QTest::newRow("row 3 col 1") << 3 << 1 << "horizontalLayout_7";
    QTest::newRow("row 4 col 0") << 4 << 0 << "label_ellipse";
    QTest::newRow("row 4 col 1") << 4 << 1 << "horizontalLayout_8";
    QTest::newRow("row 5 col 0") << 5 << 0 << "label_circle";
    QTest::newRow("row 5 col 1") << 5 << 1 << "verticalLayout_18";
}

void FormTest::gridCells() {
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, item);
    auto* grid = window->findChild<QGridLayout*>("gridLayout");
    QLayoutItem* cell = grid->itemAtPosition(row, column);
    if (item.isEmpty()) {
        QVERIFY(!cell);
        return;
    }
    QVERIFY(cell);
    QCOMPARE(itemName(cell), item);
    const int index = grid->indexOf(cell);
    int r, c, rs, cs;
    grid->getItemPosition(index, &r, &c, &rs, &cs);
    QCOMPARE(rs, 1);
    QCOMPARE(cs, 1);
}

void FormTest::layoutSettings() {
    auto* top = window->findChild<QLayout*>("verticalLayout");
    QCOMPARE(top->spacing(), 12);
    QCOMPARE(top->sizeConstraint(), QLayout::SetDefaultConstraint);
    QCOMPARE(window->findChild<QLayout*>("horizontalLayout")->sizeConstraint(),
             QLayout::SetDefaultConstraint);
    QCOMPARE(window->findChild<QLayout*>("horizontalLayout_6")->sizeConstraint(),
             QLayout::SetDefaultConstraint);
    for (const char* name : {"verticalLayout_14", "verticalLayout_16"})
        QCOMPARE(window->findChild<QLayout*>(name)->contentsMargins().right(), 0);
}

void FormTest::menu() {
    QMenuBar* bar = window->menuBar();
    QCOMPARE(bar->parentWidget(), window.get());
    QList<QAction*> top = bar->actions();
    // File, Edit and Tools come first, built by the window; Information is
    // the form's, last.
    QCOMPARE(top.size(), 4);
    QCOMPARE(top[0]->menu()->objectName(), QString("menuFile"));
    QCOMPARE(top[1]->menu()->objectName(), QString("menuEdit"));
    QCOMPARE(top[2]->menu()->objectName(), QString("menuTools"));
    QMenu* info = top.last()->menu();
    QVERIFY(info);
    QCOMPARE(info->objectName(), QString("menuInformation"));
    QCOMPARE(info->parent(), bar);

    QStringList names, texts;
    for (QAction* a : info->actions()) {
        names << a->objectName();
        texts << a->text();
        QCOMPARE(a->parent(), window.get());
    }
    QCOMPARE(names, QStringList({"actionDisclaimer", "actionAssumptions", "actionFieldData",
                                 "actionAbout", "actionAboutQt"}));
    QCOMPARE(texts, QStringList({"Disclaimer", "Assumptions", "Field data", "About", "About &Qt"}));
    QCOMPARE(window->statusBar()->currentMessage(), QString());
}

void FormTest::sizeFollowsScreen() {
    // Three tenths of the free desktop width and half its height, fractions
    // dropped, but never below what the layout needs.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize asked(static_cast<int>(available.width() * 0.3),
                      static_cast<int>(available.height() * 0.5));
    QCOMPARE(window->size(), asked.expandedTo(window->minimumSizeHint()));
    QVERIFY(window->size() != QSize(1036, 963));
}

void FormTest::startState() {
    QCOMPARE(combo(window.get(), "comboBox_shape")->currentText(),
             QString("Select Errant Drop Shape"));
    QCOMPARE(combo(window.get(), "comboBox_product")->currentText(), QString("Select Product"));
    QCOMPARE(window->previousShape(), QString("Select Errant Drop Shape"));
    QCOMPARE(window->currentShape(), QString("Select Errant Drop Shape"));
    // No handler ran while the lists were filled: the product fields are
    // still empty (a product change would have written "0.0").
    QCOMPARE(field(window.get(), "lineEdit_mixRatio"), QString());
    QCOMPARE(field(window.get(), "lineEdit_toxicity"), QString());
    QVERIFY(window->isVisible());
    QTest::qWait(50); // any box raised at start would now be a stray
}

void FormTest::textsPassThroughTranslation() {
    window.reset();
    RecordingTranslator translator;
    QCoreApplication::installTranslator(&translator);
    window = std::make_unique<AppWindow>();
    QStringList expected = product_names;
    expected << "BRAVIK SOLMET" << title_html << "STEP 1: Load Estimation"
             << "STEP 2: Vulnerable Habitat Estimation"
             << "Select Errant Drop Shape"
             << "Rectangle"
             << "Ellipse"
             << "Circle"
             << "No Products Available"
             << "Semimajor Axis R2 (feet)"
             << "Compute Load"
             << "Compute Length"
             << "Toxicity Value (mg / L)*"
             << "&Information"
             << "Disclaimer"
             << "Assumptions"
             << "About";
    for (const QString& text : expected)
        QVERIFY2(translator.asked.contains("MainWindow|" + text), qPrintable(text));

    // Message boxes are not translated.
    const auto seen = boxes->capture([&] { click(window.get(), "pushButton_computeLoad"); });
    QCOMPARE(seen.size(), 1);
    for (const QString& asked : translator.asked)
        QVERIFY2(!asked.contains("Choose an Errant Drop Shape!"), qPrintable(asked));
    QCoreApplication::removeTranslator(&translator);
}

QTEST_MAIN(FormTest)
#include "test_form.moc"
