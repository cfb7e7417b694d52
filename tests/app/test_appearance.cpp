// The window under the desktop's language and colours: the plots' axis numbers
// in the fields' format under a German locale, the form's colour code readable
// (text and the "optional" placeholder at 4.5:1 or more) under the default
// and a dark palette, and the plots drawn in the palette's colours.

#include "HistoryPlot.hpp"
#include "ProfilePlot.hpp"
#include "RangePlot.hpp"
#include "colour_contrast.hpp"
#include "dark_palette.hpp"
#include "results_sample.hpp"
#include "window_testkit.hpp"

#include <QApplication>
#include <QComboBox>
#include <QLocale>
#include <QPalette>
#include <QTest>

#include <qwt_plot_marker.h>
#include <qwt_scale_div.h>
#include <qwt_scale_draw.h>
#include <qwt_scale_widget.h>
#include <qwt_text_label.h>

#include <memory>

using namespace testkit;

namespace {

// The texts a scale shows at its major ticks.
QStringList majorLabels(const QwtPlot& plot, int axis) {
    QStringList labels;
    for (double tick : plot.axisScaleDiv(axis).ticks(QwtScaleDiv::MajorTick))
        labels << plot.axisScaleDraw(axis)->label(tick).text();
    return labels;
}

} // namespace

class AppearanceTest : public QObject {
    Q_OBJECT

  private slots:
    void cleanup() {
        QLocale::setDefault(QLocale::system());
        QApplication::setPalette(QApplication::style()->standardPalette());
    }

    void contrastRatio_data();
    void contrastRatio();
    void readableOn_data();
    void readableOn();
    void axisNumbersInFieldFormat();
    void fieldsReadable_data();
    void fieldsReadable();
    void plotsInPaletteColours();
    void exportOnWhitePaper();
};

void AppearanceTest::contrastRatio_data() {
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("ratio");
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("either order") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
    QTest::newRow("same colour") << QColor(0x35, 0x35, 0x35) << QColor(0x35, 0x35, 0x35) << 1.0;
    // The lightest grey that passes on white, and the darkest that fails.
    QTest::newRow("#767676 on white") << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.54;
    QTest::newRow("#777777 on white") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.48;
    // The form's old dark-theme fault: white text on the fixed orange.
    QTest::newRow("white on orange") << QColor(Qt::white) << QColor(252, 175, 62) << 1.85;
    QTest::newRow("pure red on white") << QColor(Qt::red) << QColor(Qt::white) << 4.0;
}

void AppearanceTest::contrastRatio() {
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, ratio);
    QVERIFY2(std::abs(solmet::app::contrastRatio(a, b) - ratio) < 0.006,
             qPrintable(QString::number(solmet::app::contrastRatio(a, b))));
}

void AppearanceTest::readableOn_data() {
    QTest::addColumn<QColor>("wanted");
    QTest::addColumn<QColor>("base");
    QTest::addColumn<bool>("kept");
    QTest::newRow("readable already") << QColor(31, 88, 160) << QColor(Qt::white) << true;
    QTest::newRow("dark blue on dark") << QColor(31, 88, 160) << QColor(0x2a, 0x2a, 0x2a) << false;
    QTest::newRow("grey on dark") << QColor(80, 80, 80) << QColor(0x2a, 0x2a, 0x2a) << false;
    // Lighter than the base: darkening first loses contrast, then gains it.
    QTest::newRow("white on orange") << QColor(Qt::white) << QColor(252, 175, 62) << false;
    QTest::newRow("toxicity red on dark")
        << QColor(200, 40, 40) << QColor(0x2a, 0x2a, 0x2a) << false;
}

void AppearanceTest::readableOn() {
    QFETCH(QColor, wanted);
    QFETCH(QColor, base);
    QFETCH(bool, kept);
    const QColor got = solmet::app::readableOn(wanted, base, 4.5);
    QVERIFY2(solmet::app::contrastRatio(got, base) >= 4.5, qPrintable(got.name()));
    QCOMPARE(got == wanted, kept);
    // Moved only as far as needed: just past the ratio, its hue kept.
    if (!kept) {
        QVERIFY2(solmet::app::contrastRatio(got, base) < 4.8, qPrintable(got.name()));
        if (wanted.hslSaturation() > 50) QVERIFY(std::abs(got.hslHue() - wanted.hslHue()) < 15);
    }
}

void AppearanceTest::axisNumbersInFieldFormat() {
    // A German desktop groups thousands with '.' and writes decimals with ',':
    // the plots must not.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(QLocale().toString(1000.0), QStringLiteral("1.000")); // the fault, for the record
    solmet::app::ProfilePlot plot;
    plot.resize(600, 400);
    plot.setProfile(sample::profile(sample::Stream{}));
    plot.replot();
    const QStringList x = majorLabels(plot, QwtPlot::xBottom);
    const QStringList y = majorLabels(plot, QwtPlot::yLeft);
    QVERIFY2(x.contains(QStringLiteral("1000")) && x.contains(QStringLiteral("100000")),
             qPrintable(x.join(' ')));
    // The empty plot's scale starts below 1: its decimals.
    solmet::app::ProfilePlot empty;
    const QStringList decimals = majorLabels(empty, QwtPlot::yLeft);
    QVERIFY2(decimals.contains(QStringLiteral("0.1")), qPrintable(decimals.join(' ')));
    for (const QString& label : x + y + decimals)
        QVERIFY2(!label.contains(QLatin1Char(',')) &&
                     (label.toDouble() < 1 || !label.contains(QLatin1Char('.'))),
                 qPrintable(label));

    // Every plot of the panel, the history's and the range's too.
    solmet::app::HistoryPlot history;
    history.setHistory(sample::history(sample::Stream{}, 30000));
    solmet::app::RangePlot range(QStringLiteral("Affected reach"));
    range.setSamples({1200.5, 2500.25, 3100.75}, 1, QStringLiteral("ft"), 1200, 2500, 3100);
    for (const QwtPlot* p :
         {static_cast<const QwtPlot*>(&history), static_cast<const QwtPlot*>(&range)})
        for (int axis : {QwtPlot::xBottom, QwtPlot::yLeft})
            for (const QString& label : majorLabels(*p, axis))
                QVERIFY2(!label.contains(QLatin1Char(',')), qPrintable(label));
}

void AppearanceTest::fieldsReadable_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("input");
    const QStringList inputs{
        "comboBox_shape",          "lineEdit_rectangleLength", "lineEdit_rectangleWidth",
        "lineEdit_ellipseR2",      "lineEdit_ellipseR1",       "lineEdit_circleRadius",
        "comboBox_product",        "lineEdit_applicationRate", "lineEdit_streamWidth",
        "lineEdit_streamDepth",    "lineEdit_streamVelocity",  "lineEdit_slope",
        "lineEdit_pointOfInterest"};
    const QStringList results{"lineEdit_load", "lineEdit_toxicity", "lineEdit_exposureTime",
                              "lineEdit_reachLength"};
    for (bool dark : {false, true}) {
        const char* theme = dark ? "dark" : "default";
        for (const QString& name : inputs)
            QTest::addRow("%s %s", theme, qPrintable(name)) << dark << name << true;
        for (const QString& name : results)
            QTest::addRow("%s %s", theme, qPrintable(name)) << dark << name << false;
    }
}

void AppearanceTest::fieldsReadable() {
    QFETCH(bool, dark);
    QFETCH(QString, name);
    QFETCH(bool, input);
    // The window opens in the default palette; the desktop then turns dark,
    // as a user switching themes does.
    auto boxes = std::make_unique<BoxWatcher>();
    auto window = std::make_unique<AppWindow>();
    if (dark) QApplication::setPalette(darkPalette());
    QWidget* field = window->findChild<QWidget*>(name);
    QVERIFY(field);
    const bool list = qobject_cast<QComboBox*>(field) != nullptr;
    const QPalette p = field->palette();
    const QColor base = p.color(QPalette::Active, list ? QPalette::Button : QPalette::Base);
    const QColor text = p.color(QPalette::Active, list ? QPalette::ButtonText : QPalette::Text);
    QVERIFY2(solmet::app::contrastRatio(text, base) >= 4.5,
             qPrintable(QStringLiteral("%1 on %2").arg(text.name(), base.name())));
    if (!list) {
        const QColor hint = p.color(QPalette::Active, QPalette::PlaceholderText);
        QVERIFY2(solmet::app::contrastRatio(hint, base) >= 4.5,
                 qPrintable(QStringLiteral("%1 on %2").arg(hint.name(), base.name())));
        QVERIFY(hint != text); // still a placeholder, not a value
    }
    // The code is kept: inputs orange, results blue; a dark theme's fields
    // stay dark.
    const int hue = base.hslHue();
    if (input)
        QVERIFY2(hue >= 20 && hue <= 50, qPrintable(base.name()));
    else
        QVERIFY2(hue >= 190 && hue <= 230, qPrintable(base.name()));
    QCOMPARE(solmet::app::isLight(base), !dark);
    closeWatched(boxes, window);
}

void AppearanceTest::plotsInPaletteColours() {
    QApplication::setPalette(darkPalette());
    solmet::app::ProfilePlot plot;
    plot.resize(600, 400);
    plot.setProfile(sample::profile(sample::Stream{}));
    plot.setPointMark(30000);
    const QColor base = darkPalette().color(QPalette::Base);
    QCOMPARE(plot.canvasBackground().color(), base);
    QCOMPARE(plot.titleLabel()->palette().color(QPalette::Text), QColor(Qt::white));
    QCOMPARE(plot.axisWidget(QwtPlot::yLeft)->palette().color(QPalette::Text), QColor(Qt::white));
    int labels = 0;
    for (QwtPlotItem* item : plot.itemList(QwtPlotItem::Rtti_PlotMarker)) {
        const auto* marker = static_cast<QwtPlotMarker*>(item);
        if (!marker->isVisible()) continue;
        if (!marker->label().isEmpty()) {
            ++labels;
            QVERIFY2(solmet::app::contrastRatio(marker->label().color(), base) >= 4.5,
                     qPrintable(marker->label().text()));
        }
        if (marker->lineStyle() != QwtPlotMarker::NoLine)
            QVERIFY2(solmet::app::contrastRatio(marker->linePen().color(), base) >= 3.0,
                     qPrintable(marker->label().text()));
    }
    // Toxicity value, reach end, point of interest and three confluences.
    QCOMPARE(labels, 6);

    // Back to the light desktop: back to a white canvas.
    QApplication::setPalette(QApplication::style()->standardPalette());
    QCOMPARE(plot.canvasBackground().color(),
             QApplication::style()->standardPalette().color(QPalette::Base));
}

void AppearanceTest::exportOnWhitePaper() {
    // An exported plot is a page: white, with dark ink, under a dark desktop
    // too; the plot on screen keeps its dark canvas.
    QApplication::setPalette(darkPalette());
    solmet::app::ProfilePlot plot;
    plot.resize(600, 400);
    plot.setProfile(sample::profile(sample::Stream{}));
    const QImage image = solmet::app::plotImage(plot, {160, 100}, 96);
    QCOMPARE(image.pixelColor(2, 2), QColor(Qt::white));
    int dark_pixels = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if (image.pixelColor(x, y).lightness() < 60) ++dark_pixels;
    QVERIFY(dark_pixels > 200); // the axes' numbers and titles, in ink
    QCOMPARE(plot.canvasBackground().color(), darkPalette().color(QPalette::Base));
    QCOMPARE(plot.palette().color(QPalette::Text), QColor(Qt::white));
}

QTEST_MAIN(AppearanceTest)
#include "test_appearance.moc"
