#include "case_report.hpp"

#include "CaseReport.hpp"
#include "ProfilePlot.hpp"
#include "case_commands.hpp"
#include "from_model.hpp"
#include "info_texts.hpp"
#include "plot_render.hpp"

#include <QApplication>
#include <QDateTime>
#include <QLocale>

#include <cstdio>

namespace solmet::cli {

namespace {

QList<app::ReportLine> report_lines(const std::vector<LabelledText>& lines) {
    QList<app::ReportLine> out;
    for (const LabelledText& l : lines)
        out.append({QString::fromStdString(l.label), QString::fromStdString(l.value)});
    return out;
}

// The plots of the results panel (the profile along the stream and the history
// at the point of interest), rendered at print resolution. A case file keeps
// no point of interest, so the command line's report has the profile alone.
QList<app::ReportFigure> report_figures(const RunResult& out) {
    app::ProfilePlot plot;
    plot.setProfile(app::profileData(spill_profile(out.reach.trace)));
    return {{QStringLiteral("Peak concentration along the stream against the toxicity value; "
                            "the affected reach shaded, confluences marked with their order"),
             app::plotImage(plot, QSizeF(170, 100), 300)}};
}

// Qt's complaint that XDG_RUNTIME_DIR is unset (usual where no desktop runs)
// says nothing about the report; every other message goes through.
void quiet_runtime_dir_notice(QtMsgType type, const QMessageLogContext& context,
                              const QString& message) {
    if (message.startsWith(QLatin1String("QStandardPaths:"))) return;
    std::fprintf(stderr, "%s\n",
                 qFormatLogMessage(type, context, message).toLocal8Bit().constData());
}

} // namespace

std::string render_case_report(const casefile::Case& c, const RunInputs& in, const RunResult& out,
                               const std::string& program, std::string& pdf) {
    // A report needs fonts and a paint engine, not a display. Whatever the
    // environment names (xcb without a display aborts Qt's start, "minimal"
    // lays the pages out with other fonts), the report is drawn offscreen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quiet_runtime_dir_notice);
    static int argc = 1;
    static char name[] = "solmet-cli";
    static char* argv[] = {name, nullptr};
    QApplication qt(argc, argv);

    app::ReportContent content;
    content.program = QString::fromStdString(program);
    content.generated = QDateTime::currentDateTime();
    content.incident = c.incident;
    content.inputs = report_lines(report_inputs(c, in, out));
    content.results = report_lines(report_results(out));
    content.figures = report_figures(out);
    content.assumptions = QString::fromUtf8(app::assumptions_text);
    content.disclaimer = QString::fromUtf8(app::disclaimer_text);
    const QPageSize page(app::report_page_size(QLocale()));
    const QByteArray bytes = app::report_pdf(content, page);
    pdf.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return {};
}

} // namespace solmet::cli

// The module's one entry point, found by name when `report` loads it.
extern "C" __attribute__((visibility("default"))) solmet::cli::CaseReportWriter
solmet_case_report_writer() {
    return &solmet::cli::render_case_report;
}
