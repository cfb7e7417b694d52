#include "case_report.hpp"

#include "case_commands.hpp"
#include "point_distance.hpp"
#include "progress.hpp"
#include "range_settings.hpp"
#include "report_content.hpp"
#include "report_paper.hpp"
#include "report_text.hpp"

#include <QApplication>
#include <QDateTime>
#include <QLocale>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace solmet::cli {

namespace {

// The range the case's settings make, run as the window runs it; nullopt for
// a case without settings, or settings that make no range the window would
// run (refused, or nothing varied), which stderr tells.
std::optional<app::RangeData> case_range(const casefile::Case& c) {
    if (!c.ranges) return std::nullopt;
    const std::optional<app::RangeForm> form = app::range_form(c);
    if (!form) return std::nullopt;
    if (const auto refusal = app::range_refusal(*form, *c.ranges)) {
        std::fprintf(stderr,
                     "solmet-cli report: note: the case's uncertainty range is left out: %s\n",
                     refusal->c_str());
        return std::nullopt;
    }
    const app::RangeRequest request = app::range_request(*form, *c.ranges);
    if (!app::range_varies(request.ranges)) return std::nullopt;
    RangeOptions options;
    options.samples = request.samples;
    options.seed = request.seed;
    // A range of many samples takes minutes: a bar on a terminal, a line
    // every 5 s on a log, as `range` shows it.
    Progress bar(stderr, "samples", request.samples);
    bar.lines_every(std::chrono::seconds(5), "solmet-cli report: ");
    options.progress = [&bar](std::size_t, std::size_t) { bar.advance(); };
    // Each sample reads the case's points of interest from its own run, as
    // the window's range does with its table's.
    for (const casefile::PointOfInterest& p : c.points) {
        const text::PointDistance at = text::parse_point_distance(p.at);
        if (at.feet) options.points_m.push_back(*at.feet * ft2m);
    }
    const RangeInputs in(request.ranges);
    return app::range_data(run_uncertainty_range(in, options), in, request.seed);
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
                               const std::string& program, std::string& pdf,
                               const std::string& case_path, bool run_range) {
    (void)in;
    // A report needs fonts and a paint engine, not a display. Whatever the
    // environment names (xcb without a display aborts Qt's start, "minimal"
    // lays the pages out with other fonts), the report is drawn offscreen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quiet_runtime_dir_notice);
    static int argc = 1;
    static char name[] = "solmet-cli";
    static char* argv[] = {name, nullptr};
    QApplication qt(argc, argv);

    // The same document the window's Export Report writes of this case once
    // it is opened (and, with run_range, its range run): one builder for both.
    app::ReportCase rc;
    rc.kase = c;
    rc.kase.results = result_texts(out);
    // A case read from standard input has no name of its own.
    rc.identity =
        case_path.empty() || case_path == "-"
            ? QStringLiteral("Untitled case")
            : QString::fromStdString(std::filesystem::path(case_path).filename().string());
    rc.trace = std::make_shared<const SpillTrace>(out.reach.trace);
    if (run_range) rc.range = case_range(c);
    rc.stored = app::stored_results_differ(c, rc.kase.results);
    const app::ReportContent content =
        app::report_content(rc, QString::fromStdString(program), QDateTime::currentDateTime());
    const QPageSize page(app::report_paper(app::this_systems_paper()));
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
