// The printable report of a case at the reader's size limit: a case file of
// 1 MiB whose notes are one unbroken word, the worst text a report is given.
// Laid out and written as a PDF in memory on Qt's offscreen platform, as
// `solmet-cli report` does it. The layout is Qt's and runs on one thread.

#include "CaseReport.hpp"
#include "case_file.hpp"
#include "info_texts.hpp"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <string>

namespace {

solmet::app::ReportContent content_with_notes(std::size_t notes_bytes) {
    solmet::app::ReportContent c;
    c.program = "SOLMET bench";
    c.generated = QDateTime(QDate(2026, 8, 15), QTime(9, 30));
    c.incident = {"Ridge Fire", "2026-08-14 15:40",           "Bear Creek", "44.05", "-121.3",
                  "J. Doe",     std::string(notes_bytes, 'x')};
    c.inputs = {{"Errant drop shape", "Circle"}, {"Radius (feet)", "25"}};
    c.results = {{"Affected reach length (feet)", "1195"}};
    QImage plot(2000, 1180, QImage::Format_RGB32);
    plot.fill(Qt::white);
    QPainter(&plot).drawLine(0, 0, 2000, 1180);
    c.figures = {{"Peak concentration along the stream", plot}};
    c.assumptions = solmet::app::assumptions_text;
    c.disclaimer = solmet::app::disclaimer_text;
    return c;
}

// Laid out and written to a PDF file, as the window's Export writes it.
void write_report(benchmark::State& state, const solmet::app::ReportContent& content) {
    const QString path = QDir::temp().filePath(QStringLiteral("solmet-report-bench.pdf"));
    for (auto _ : state) {
        const QString why = solmet::app::write_report_pdf(content, path, QPageSize(QPageSize::A4));
        if (!why.isEmpty()) state.SkipWithError(why.toStdString().c_str());
        state.counters["pdf_MB"] = static_cast<double>(QFileInfo(path).size()) / 1e6;
    }
    QFile::remove(path);
}

// Notes of `state.range(0)` bytes, one unbroken word; 1040000 fills a case
// file to its limit (the rest of a case takes about 2 KB).
void BM_ReportLongWord(benchmark::State& state) {
    write_report(state, content_with_notes(static_cast<std::size_t>(state.range(0))));
}

// The same text as the incident's name, which a table cell holds.
void BM_ReportLongName(benchmark::State& state) {
    auto content = content_with_notes(0);
    content.incident.name = std::string(static_cast<std::size_t>(state.range(0)), 'x');
    write_report(state, content);
}

// The same notes before inputs whose labels wrap over three lines: rows that
// the pages' ends would cut move to the next page, each move laying out the
// rest again, and the whole once more after them.
void BM_ReportLongWordRowsOverPages(benchmark::State& state) {
    auto content = content_with_notes(static_cast<std::size_t>(state.range(0)));
    for (int k = 0; k < 60; ++k) {
        content.inputs.append(solmet::app::ReportLine{
            QStringLiteral("Input %1 of a label long enough to wrap over three lines of the table")
                .arg(k),
            QStringLiteral("%1").arg(k)});
    }
    content.inputs.append(solmet::app::ReportLine{QStringLiteral("Toxicity Value (mg / L)*"),
                                                  QStringLiteral("86.0")});
    content.inputs_note = QStringLiteral("%1 %2").arg(solmet::app::toxicity_note_text,
                                                      solmet::app::toxicity_basis_text);
    write_report(state, content);
}

BENCHMARK(BM_ReportLongWord)
    ->Arg(20000)
    ->Arg(200000)
    ->Arg(1040000)
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_ReportLongWordRowsOverPages)
    ->Arg(1040000)
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_ReportLongName)->Arg(1040000)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
