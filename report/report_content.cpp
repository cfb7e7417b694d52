#include "report_content.hpp"

#include "clock_time.hpp"
#include "point_table.hpp"

#include "HistoryPlot.hpp"
#include "ProfilePlot.hpp"
#include "RangePlot.hpp"
#include "field_flow.hpp"
#include "field_text.hpp"
#include "form_keys.hpp"
#include "from_model.hpp"
#include "info_texts.hpp"
#include "plot_render.hpp"
#include "range_plots.hpp"
#include "report_text.hpp"
#include "two_step.hpp"

#include <QPainter>

#include <array>
#include <utility>

namespace solmet::app {

namespace {

constexpr int report_dpi = 300;
const QSizeF plot_mm{170, 100};
const QSizeF range_plot_mm{84, 70};

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

std::string kept(const std::map<std::string, std::string>& texts, const std::string& key) {
    const auto it = texts.find(key);
    return it == texts.end() ? std::string() : it->second;
}

const Product* productNamed(const std::string& name) {
    const std::vector<Product>& products = catalogue();
    for (std::size_t i = 1; i < products.size(); ++i)
        if (products[i].name == name) return &products[i];
    return nullptr;
}

// The dimension keys of a drop shape, as the form lays them out.
std::vector<std::string> dimensionKeys(const std::string& shape) {
    if (shape == "Rectangle") return {"drop_length_ft", "drop_width_ft"};
    if (shape == "Ellipse") return {"r1_ft", "r2_ft"};
    if (shape == "Circle") return {"radius_ft"};
    return {};
}

// An input's text as typed, marked with the range it was varied over.
QString inputValue(const casefile::Case& c, const std::string& key, const RangeData* range) {
    QString value = qs(kept(c.inputs, key));
    if (range) {
        for (const VariedInput& v : range->varied) {
            if (v.key != key) continue;
            value += QStringLiteral(" (varied %1 to %2 in the uncertainty range)")
                         .arg(qs(text::shortest(v.low)), qs(text::shortest(v.high)));
        }
    }
    return value;
}

QList<ReportLine> inputLines(const casefile::Case& c, const RangeData* range) {
    const Product* product = productNamed(c.product);
    QList<ReportLine> lines{{QStringLiteral("Errant drop shape"), qs(c.shape)}};
    for (const std::string& key : dimensionKeys(c.shape))
        lines.append({input_label(key), inputValue(c, key, range)});
    lines.append({QStringLiteral("Retardant product"), qs(c.product)});
    lines.append({input_label("rate_gal_per_100ft2"), inputValue(c, "rate_gal_per_100ft2", range)});
    lines.append({QStringLiteral("Mix Ratio of tank mix (pounds per gallon)"),
                  product ? qs(text::shortest(product->mix_ratio)) : QString()});
    for (const char* key : {"width_ft", "depth_ft", "velocity_ft_s"})
        lines.append({input_label(key), inputValue(c, key, range)});
    QString slope = inputValue(c, "slope_pct", range);
    if (slope.isEmpty()) slope = QStringLiteral("not given");
    lines.append({input_label("slope_pct"), slope});
    // Said either way: it decides which form of the field relation was used.
    QString mean_flow = qs(kept(c.inputs, casefile::mean_annual_flow_key));
    if (mean_flow.isEmpty()) mean_flow = QStringLiteral("not given");
    lines.append({input_label(casefile::mean_annual_flow_key), mean_flow});
    lines.append({QStringLiteral("Toxicity Value (mg / L)*"),
                  product ? qs(text::shortest(product->toxicity)) : QString()});
    return lines;
}

QList<ReportLine> lines(const QList<TextLine>& text) {
    QList<ReportLine> out;
    for (const TextLine& t : text)
        if (!t.value.isEmpty()) out.append({t.label, t.value});
    return out;
}

// Two plots side by side in one figure.
QImage sideBySide(QwtPlot& left, QwtPlot& right) {
    const QImage a = plotImage(left, range_plot_mm, report_dpi);
    const QImage b = plotImage(right, range_plot_mm, report_dpi);
    const int gap = a.width() / 40;
    QImage both(a.width() + gap + b.width(), std::max(a.height(), b.height()),
                QImage::Format_ARGB32);
    both.setDotsPerMeterX(a.dotsPerMeterX());
    both.setDotsPerMeterY(a.dotsPerMeterY());
    both.fill(Qt::white);
    QPainter painter(&both);
    painter.drawImage(0, 0, a);
    painter.drawImage(a.width() + gap, 0, b);
    return both;
}

} // namespace

std::optional<StoredResults> stored_results_differ(const casefile::Case& stored,
                                                   const std::map<std::string, std::string>& now) {
    const auto words = stored_results_words(stored, now);
    if (!words) return std::nullopt;
    StoredResults out;
    out.program = qs(words->program);
    for (const WordLine& d : words->differences)
        out.differences.append({qs(d.label), qs(d.value)});
    return out;
}

QString stored_note(const StoredResults& stored, const QString& program) {
    StoredWords words{stored.program.toStdString(), {}};
    for (const ReportLine& d : stored.differences)
        words.differences.push_back({"", d.label.toStdString(), d.value.toStdString()});
    return qs(stored_note_words(words, program.toStdString()));
}

ReportContent report_content(const ReportCase& rc, const QString& program,
                             const QDateTime& generated) {
    const casefile::Case& c = rc.kase;
    const RangeData* range = rc.range ? &*rc.range : nullptr;
    ReportContent content;
    content.program = program;
    content.generated = generated;
    content.identity = rc.identity;
    content.incident = c.incident;
    content.inputs = inputLines(c, range);
    content.inputs_note = QStringLiteral("%1 %2").arg(QString::fromUtf8(toxicity_note_text),
                                                      QString::fromUtf8(toxicity_basis_text));
    // The form's results, under its labels.
    for (const char* key : casefile::result_keys)
        content.results.append({qs(form::label(key)), qs(kept(c.results, key))});
    if (const Product* product = productNamed(c.product); product && product->historic)
        content.results.append({QStringLiteral("Warning"), QString::fromUtf8(historic_warning)});

    if (rc.stored) {
        content.stored.append({QStringLiteral("Stored results computed by"), rc.stored->program});
        content.stored.append({QStringLiteral("Recomputed with"), program});
        content.stored += rc.stored->differences;
    }

    if (rc.trace) {
        const SpillTrace& trace = *rc.trace;
        const double q_ratio = form::field_q_ratio(c, trace); // NaN: the fit without Q/Qa
        const RunFigures figures = runFigures(trace, q_ratio);
        content.results += lines(figure_lines(figures));
        // The field-data estimate's source and limits, under its figure.
        content.results.append({QStringLiteral("Field data"), QString::fromUtf8(field_note_text)});
        for (const std::string& note : trace.notes)
            content.results.append({QStringLiteral("Note"), qs(note)});

        ProfilePlot profile;
        profile.setProfile(profileData(spill_profile(trace), trace, q_ratio));
        QString profile_caption =
            QStringLiteral("Peak concentration along the stream against the toxicity value; the "
                           "affected reach shaded, confluences marked with the order they enter");
        if (profile.extensionShading()) {
            profile_caption += QStringLiteral(", the reach's extension past the point where the "
                                              "peak falls below the toxicity value hatched");
        }
        std::optional<HistoryData> history;
        if (const auto x = text::parse_number(c.point_ft)) {
            const PointHistory answer = historyAt(trace, *x, q_ratio);
            if (const auto* h = std::get_if<HistoryData>(&answer)) {
                history = *h;
                content.point = lines(point_lines(*h, figures.Ct_mg_l));
                profile.setPointMark(h->distance_ft);
                profile_caption += QStringLiteral(", the point of interest as a line");
            } else {
                content.point = {{QStringLiteral("Point of interest"),
                                  QStringLiteral("%1 ft: %2")
                                      .arg(qs(c.point_ft), qs(std::get<std::string>(answer)))}};
            }
        }
        if (!profile.fieldStretches().empty()) {
            profile_caption += QStringLiteral("; the field relation's peak (Jobson 1996) dashed, "
                                              "dotted where extrapolated beyond the tracer data "
                                              "and dash-dotted where capped at the initial "
                                              "concentration");
        }
        content.figures.append({profile_caption, plotImage(profile, plot_mm, report_dpi)});
        if (history) {
            HistoryPlot plot;
            plot.setHistory(*history);
            content.figures.append(
                {QStringLiteral("Concentration over time %1 ft downstream of the drop against the "
                                "toxicity value, with the arrival, the peak and the clear time")
                     .arg(qs(text::whole(history->distance_ft))),
                 plotImage(plot, plot_mm, report_dpi)});
        }
    }

    if (!c.points.empty()) {
        // The same rows as the results panel's table: the calculation's
        // answer at each point, and the range's extremes when it was run
        // with them.
        const bool with_range = range && !range->points.empty();
        std::vector<PointAnswers> answers;
        for (const casefile::PointOfInterest& p : c.points) {
            PointAnswers& a = answers.emplace_back();
            const auto x = point_distance_ft(p.at);
            if (const double* x_ft = std::get_if<double>(&x)) {
                if (rc.trace)
                    a.history = historyAt(*rc.trace, *x_ft, form::field_q_ratio(c, *rc.trace));
                if (with_range) a.extremes = extremes_at(*range, *x_ft);
            } else {
                a.history = PointHistory(std::get<std::string>(x));
            }
        }
        const text::DropTimeReading drop = text::read_drop_time(c.incident.datetime);
        const TableClock clock = table_clock(drop.drop, answers, with_range);
        content.points_headers = qt_texts(point_headers(clock, with_range));
        content.points_note = qs(point_times_note(clock, drop.refusal));
        for (std::size_t i = 0; i < c.points.size(); ++i)
            content.points_rows.append(
                qt_texts(point_cells(c.points[i].name, c.points[i].at, answers[i].history,
                                     answers[i].extremes, clock, with_range)));
    }

    if (!range && rc.kase.ranges) {
        // The case keeps the settings of a range, not its samples: a report
        // of a case reopened says so rather than leave the range out unseen.
        const casefile::RangeSettings& r = *rc.kase.ranges;
        QStringList settings;
        if (!r.samples.empty()) settings << qs(r.samples) + QStringLiteral(" samples");
        if (!r.seed.empty()) settings << QStringLiteral("seed ") + qs(r.seed);
        const QString which =
            settings.isEmpty() ? QString() : " (" + settings.join(QStringLiteral(", ")) + ")";
        content.range.append(
            {QStringLiteral("Not recomputed"),
             QStringLiteral("The case holds the settings of an uncertainty range%1; the stored "
                            "range was not recomputed for this report. Run it with Tools > "
                            "Ranges… in the window, or report it with solmet-cli report --range.")
                 .arg(which)});
    }
    if (range) {
        for (const TextLine& line : range_lines(*range))
            content.range.append({line.label, line.value});
        RangePlot reach(QStringLiteral("Affected reach"));
        RangePlot exposure(QStringLiteral("Longest exposure"));
        fill_range_plots(*range, reach, exposure);
        if (!reach.isEmpty()) {
            content.figures.append(
                {QStringLiteral("Uncertainty range: the share of the samples that ran whose "
                                "affected reach, and whose longest exposure, is at or below each "
                                "value; dashed lines at the 5th, 50th and 95th percentiles"),
                 sideBySide(reach, exposure)});
        }
    }

    content.assumptions = QString::fromUtf8(assumptions_text);
    content.disclaimer = QString::fromUtf8(disclaimer_text);
    return content;
}

} // namespace solmet::app
