// The results panel on a desktop that doubles only its font resolution (a
// 200 % desktop that sets the font DPI to 192): the plots' titles and axis
// titles are whole, not cut at the plot's edge, because the panel and its
// plots are sized from their fonts rather than in pixels.

#include "HistoryPlot.hpp"
#include "ProfilePlot.hpp"
#include "RangePlot.hpp"
#include "ResultsPanel.hpp"
#include "results_sample.hpp"

#include <QApplication>
#include <QFontMetrics>
#include <QScreen>
#include <QTest>

#include <qwt_scale_widget.h>
#include <qwt_text_label.h>

namespace {

// How wide `text` is drawn, in pixels at the screen's font resolution.
int advance(const QwtText& text) {
    return QFontMetrics(text.font()).horizontalAdvance(text.text());
}

QString whole(const QwtPlot& plot) {
    return QStringLiteral("%1 (%2 x %3)")
        .arg(plot.objectName())
        .arg(plot.width())
        .arg(plot.height());
}

} // namespace

class LargeFontTest : public QObject {
    Q_OBJECT

  private slots:
    void fontResolutionDoubled();
    void plotTitlesWhole();
};

void LargeFontTest::fontResolutionDoubled() {
    // The set-up itself: 10 points are 27 pixels at 192 dpi, not 13.
    QCOMPARE(qRound(QApplication::primaryScreen()->logicalDotsPerInchY()), 192);
    QFont ten = QApplication::font();
    ten.setPointSizeF(10);
    QVERIFY(QFontMetrics(ten).height() >= 25);
}

void LargeFontTest::plotTitlesWhole() {
    // The panel at the smallest size it allows, as beside a form on a full
    // screen, with a calculation and a point shown.
    solmet::app::ResultsPanel panel;
    sample::Stream stream;
    panel.setPointHistoryProvider(
        [stream](double x) { return solmet::app::PointHistory(sample::history(stream, x)); });
    panel.showRun(sample::figures(stream), sample::profile(stream));
    panel.setPoint(30000);
    panel.resize(panel.minimumSizeHint().expandedTo(panel.minimumSize()));
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QCoreApplication::processEvents();

    const QList<QwtPlot*> plots{panel.profilePlot(), panel.historyPlot(), panel.reachRangePlot(),
                                panel.exposureRangePlot()};
    for (QwtPlot* plot : plots) {
        if (!plot->isVisible()) continue; // the range section, without a range
        plot->replot();
        QCoreApplication::processEvents();
        const QwtText title = plot->title();
        QVERIFY2(advance(title) <= plot->titleLabel()->contentsRect().width(),
                 qPrintable(whole(*plot) + ": " + title.text()));
        const QwtText x_title = plot->axisTitle(QwtPlot::xBottom);
        QVERIFY2(advance(x_title) <= plot->axisWidget(QwtPlot::xBottom)->width(),
                 qPrintable(whole(*plot) + ": " + x_title.text()));
        const QwtText y_title = plot->axisTitle(QwtPlot::yLeft);
        QVERIFY2(advance(y_title) <= plot->axisWidget(QwtPlot::yLeft)->height(),
                 qPrintable(whole(*plot) + ": " + y_title.text()));
    }
    // A range plot at its smallest.
    solmet::app::RangePlot alone(QStringLiteral("Longest exposure"));
    alone.setSamples({1200, 2500, 3100}, 3600, QStringLiteral("Hours"), 1200, 2500, 3100);
    alone.resize(alone.minimumSizeHint().expandedTo(alone.minimumSize()));
    alone.show();
    QVERIFY(QTest::qWaitForWindowExposed(&alone));
    QVERIFY2(advance(alone.title()) <= alone.titleLabel()->contentsRect().width(),
             qPrintable(whole(alone)));
}

int main(int argc, char** argv) {
    // Before the application object: the screens are read with it.
    qputenv("QT_FONT_DPI", "192");
    QApplication app(argc, argv);
    LargeFontTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_large_font.moc"
