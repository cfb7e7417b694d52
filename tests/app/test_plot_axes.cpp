// The plots' axes read right: the logarithmic axes of the profile carry a
// labelled tick in every decade, or at 1, 2 and 5 of each where the span is
// shorter; the history plot frames the passage in the unit its times read
// best in and writes its times, with their units, where they cannot cover
// each other.

#include "HistoryPlot.hpp"
#include "ProfilePlot.hpp"
#include "log_ticks.hpp"

#include <QTest>

#include <qwt_plot_marker.h>
#include <qwt_scale_div.h>

#include <cmath>
#include <vector>

using solmet::app::HistoryData;
using solmet::app::HistoryPlot;
using solmet::app::log_ticks;
using solmet::app::ProfileData;
using solmet::app::ProfilePlot;

Q_DECLARE_METATYPE(std::vector<double>)

namespace {

// A passage of Gaussian shape past a point: peak C_peak (mg/L) at t_peak (s),
// standard deviation sigma (s), sampled from `from` to `to` (s); arrival and
// clear where it crosses Ct.
HistoryData passage(double t_peak, double sigma, double C_peak, double Ct, double from, double to) {
    HistoryData h;
    h.distance_ft = 5000;
    h.Ct_mg_l = Ct;
    h.peak_s = t_peak;
    h.peak_mg_l = C_peak;
    for (int k = 0; k <= 400; ++k) {
        const double t = from + (to - from) * k / 400.0;
        h.times_s.push_back(t);
        h.conc_mg_l.push_back(C_peak * std::exp(-0.5 * std::pow((t - t_peak) / sigma, 2)));
    }
    if (C_peak >= Ct) {
        const double half = sigma * std::sqrt(2 * std::log(C_peak / Ct));
        h.arrival_s = t_peak - half;
        h.clear_s = t_peak + half;
    }
    return h;
}

} // namespace

class PlotAxesTest : public QObject {
    Q_OBJECT

  private slots:
    void logTicks_data() {
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        QTest::addColumn<std::vector<double>>("major");
        QTest::newRow("five decades: the powers of ten")
            << 10.0 << 1e5 << std::vector<double>{10, 100, 1000, 1e4, 1e5};
        QTest::newRow("20 to 500 ft: 1, 2 and 5 of each decade")
            << 20 / 1.2 << 500 * 1.5 << std::vector<double>{20, 50, 100, 200, 500};
        QTest::newRow("within a decade: every multiple")
            << 120.0 << 480.0 << std::vector<double>{200, 300, 400};
        QTest::newRow("below one") << 0.03 << 300.0 << std::vector<double>{0.1, 1, 10, 100};
        QTest::newRow("ends on ticks") << 100.0 << 1e4 << std::vector<double>{100, 1000, 1e4};
        QTest::newRow("not a span") << 0.0 << 10.0 << std::vector<double>{};
        QTest::newRow("reversed") << 10.0 << 1.0 << std::vector<double>{};
    }
    void logTicks() {
        QFETCH(double, lo);
        QFETCH(double, hi);
        QFETCH(std::vector<double>, major);
        const auto ticks = log_ticks(lo, hi);
        QCOMPARE(ticks.major.size(), major.size());
        for (std::size_t k = 0; k < major.size(); ++k)
            QVERIFY2(std::abs(ticks.major[k] - major[k]) <= 1e-12 * major[k],
                     qPrintable(QString::number(ticks.major[k])));
        for (double v : ticks.minor) {
            QVERIFY(v >= lo && v <= hi);
            QVERIFY(std::find(ticks.major.begin(), ticks.major.end(), v) == ticks.major.end());
        }
    }

    // A profile over 20 to 500 ft gets a labelled tick in each sub-decade.
    void profileOverAShortSpanHasSeveralLabelledTicks() {
        ProfilePlot plot;
        ProfileData d;
        d.distances_ft = {20, 50, 100, 200, 500};
        d.peaks_mg_l = {400, 200, 120, 60, 20};
        d.orders = {2, 2, 2, 2, 2};
        d.Ct_mg_l = 50;
        d.reach_ft = 250;
        plot.setProfile(d);
        const QList<double> major =
            plot.axisScaleDiv(QwtPlot::xBottom).ticks(QwtScaleDiv::MajorTick);
        QVERIFY2(major.size() >= 4, qPrintable(QString::number(major.size())));
        QVERIFY(major.contains(100) && major.contains(200));
    }

    // The field relation's peak beside the model's: one stretch per way it
    // is drawn, consecutive stretches meeting at a shared point, a label that
    // names only the ways shown, and the axes widened to hold it (the field
    // curve may run far past the model's).
    void fieldCurveInStretches_data() {
        QTest::addColumn<std::vector<double>>("capped");       // 1: capped at C0
        QTest::addColumn<std::vector<double>>("extrapolated"); // 1: outside the tracer data
        QTest::addColumn<QString>("kinds");                    // c capped, x extrapolated, w within
        QTest::addColumn<QString>("label");
        QTest::newRow("capped, then extrapolated, then within the data")
            << std::vector<double>{1, 1, 0, 0, 0, 0} << std::vector<double>{1, 1, 1, 0, 0, 0}
            << "cxw"
            << "Field data (Jobson 1996); dotted: extrapolated; dash-dot: capped at C0";
        QTest::newRow("within the data throughout")
            << std::vector<double>{0, 0, 0, 0, 0, 0} << std::vector<double>{0, 0, 0, 0, 0, 0} << "w"
            << "Field data (Jobson 1996)";
        QTest::newRow("extrapolated at both ends")
            << std::vector<double>{0, 0, 0, 0, 0, 0} << std::vector<double>{1, 1, 0, 0, 1, 1}
            << "xwx"
            << "Field data (Jobson 1996); dotted: extrapolated";
    }
    void fieldCurveInStretches() {
        QFETCH(std::vector<double>, capped);
        QFETCH(std::vector<double>, extrapolated);
        QFETCH(QString, kinds);
        QFETCH(QString, label);
        ProfileData d;
        d.distances_ft = {20, 50, 100, 200, 500};
        d.peaks_mg_l = {400, 200, 120, 60, 20};
        d.orders = {2, 2, 2, 2, 2};
        d.Ct_mg_l = 50;
        d.reach_ft = 250;
        solmet::app::FieldCurve f;
        f.distances_ft = {20, 50, 100, 200, 500, 5000};
        f.peaks_mg_l = {400, 400, 300, 200, 100, 30};
        for (std::size_t i = 0; i < capped.size(); ++i) {
            f.capped.push_back(capped[i] != 0);
            f.extrapolated.push_back(extrapolated[i] != 0);
        }
        d.field = f;
        ProfilePlot plot;
        plot.setProfile(d);
        const auto& stretches = plot.fieldStretches();
        QString drawn;
        for (const auto& s : stretches) {
            using Kind = ProfilePlot::FieldKind;
            drawn += s.kind == Kind::capped ? 'c' : s.kind == Kind::extrapolated ? 'x' : 'w';
        }
        QCOMPARE(drawn, kinds);
        QCOMPARE(stretches.front().from_ft, 20.0);
        QCOMPARE(stretches.back().to_ft, 5000.0);
        for (std::size_t i = 1; i < stretches.size(); ++i)
            QCOMPARE(stretches[i].from_ft, stretches[i - 1].to_ft);
        QCOMPARE(plot.fieldLabel(), label);
        QVERIFY(plot.axisScaleDiv(QwtPlot::xBottom).upperBound() >= 5000);

        plot.setProfile(ProfileData{d.distances_ft, d.peaks_mg_l, d.orders, {}, 50, 250});
        QVERIFY(plot.fieldStretches().empty());
        QCOMPARE(plot.fieldLabel(), QString());
    }

    // The time axis frames the passage, not the record from the drop, in the
    // unit of its latest time; the times under the plot carry their units.
    void historyFramesThePassage_data() {
        QTest::addColumn<double>("tPeak");
        QTest::addColumn<double>("sigma");
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<double>("unit");
        QTest::addColumn<QString>("footer");
        QTest::newRow("a passage of seconds")
            << 21.0 << 3.0 << 0.0 << 60.0 << 1.0
            << "arrival 17 s   peak 30.0 mg/L at 21 s   clear 25 s";
        QTest::newRow("a far point: hours after the drop")
            << 5 * 3600.0 << 300.0 << 0.0 << 8 * 3600.0 << 3600.0
            << "arrival 4:53 h   peak 30.0 mg/L at 5:00 h   clear 5:07 h";
        QTest::newRow("minutes")
            << 1200.0 << 60.0 << 0.0 << 3000.0 << 60.0
            << "arrival 18:31 min   peak 30.0 mg/L at 20:00 min   clear 21:29 min";
        QTest::newRow("days") << 3 * 86400.0 << 3600.0 << 0.0 << 4 * 86400.0 << 86400.0
                              << "arrival 2 d 23 h   peak 30.0 mg/L at 3 d 0 h   clear 3 d 1 h";
    }
    void historyFramesThePassage() {
        QFETCH(double, tPeak);
        QFETCH(double, sigma);
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(double, unit);
        QFETCH(QString, footer);
        HistoryPlot plot;
        const HistoryData h = passage(tPeak, sigma, 30, 10, from, to);
        plot.setHistory(h);
        QCOMPARE(plot.secondsPerUnit(), unit);
        const QwtScaleDiv& x = plot.axisScaleDiv(QwtPlot::xBottom);
        const double lo = x.lowerBound() * unit, hi = x.upperBound() * unit;
        // Around the passage: from before the arrival to after the clear,
        // with the whole of it above 1 % of the toxicity value inside ...
        QVERIFY(lo < *h.arrival_s && hi > *h.clear_s);
        for (std::size_t k = 0; k < h.times_s.size(); ++k)
            if (h.conc_mg_l[k] > 0.1) QVERIFY(h.times_s[k] >= lo && h.times_s[k] <= hi);
        // ... and not much more: the passage fills most of the frame.
        QVERIFY2((*h.clear_s - *h.arrival_s) / (hi - lo) > 0.3,
                 qPrintable(QStringLiteral("%1 .. %2").arg(lo).arg(hi)));
        QCOMPARE(plot.footer().text().replace(QChar::Nbsp, ' '), footer);
        // The lines and the dot carry no labels of their own that could cover
        // each other: only the toxicity value's line is labelled.
        int labelled = 0;
        for (QwtPlotItem* item : plot.itemList(QwtPlotItem::Rtti_PlotMarker))
            if (item->isVisible() && !static_cast<QwtPlotMarker*>(item)->label().isEmpty())
                ++labelled;
        QCOMPARE(labelled, 1);
    }

    // A point the cloud never brings to the toxicity value: no arrival or
    // clear, the peak still written with its time.
    void historyNeverReached() {
        HistoryPlot plot;
        plot.setHistory(passage(600, 60, 4, 10, 0, 1800));
        QCOMPARE(plot.footer().text().replace(QChar::Nbsp, ' '),
                 QStringLiteral("peak 4.00 mg/L at 10:00 min"));
        const QwtScaleDiv& x = plot.axisScaleDiv(QwtPlot::xBottom);
        QVERIFY(x.lowerBound() > 0 && x.upperBound() * 60 < 1800);
    }
};

QTEST_MAIN(PlotAxesTest)
#include "test_plot_axes.moc"
