#pragma once
// The printable report of one case: what was dropped where, on which stream,
// what the calculator said and with which version of it. Built as one
// paginated document, so the PDF export and the printer get the same pages.
//
// The report computes nothing: the window (or the command line) hands in the
// texts it shows and the plots it drew, rendered at print resolution.

#include "case_file.hpp"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QLocale>
#include <QPageSize>
#include <QString>

#include <memory>

QT_BEGIN_NAMESPACE
class QPagedPaintDevice;
class QTextDocument;
QT_END_NAMESPACE

namespace solmet::app {

// One labelled line of a table: "Stream Width (feet)" and "10".
struct ReportLine {
    QString label;
    QString value;
};

struct ReportFigure {
    QString caption;
    QImage image; // rendered at print resolution (about 300 dpi at its printed width)
};

struct ReportContent {
    QString program;     // "SOLMET 1.0.2"
    QDateTime generated; // date of the report
    QString identity;    // the case: its file name, or "Untitled case"
    solmet::casefile::Incident incident;
    QList<ReportLine> inputs;  // inputs with their units
    QString inputs_note;       // below the inputs: what their starred label's "*" means
    QList<ReportLine> results; // the form's results and their readable forms
    QList<ReportLine> stored;  // results the case held that differed; empty when none did
    QList<ReportLine> point;   // times at the point of interest; empty when none is set
    QList<ReportLine> range;   // what an uncertainty range varied, and its percentiles
    // The table of points of interest (point_table.hpp): its column headers,
    // a row of cells per point in the case's order, and the line saying
    // which times it shows (the clock's zone, or after the drop); empty when
    // the case has no points. With a range, each row has the extremes too.
    QStringList points_headers;
    QList<QStringList> points_rows;
    QString points_note;
    QList<ReportFigure> figures; // the results panel's plots
    QString assumptions;         // plain text of the Assumptions box
    QString disclaimer;          // plain text of the Disclaimer
};

// US Letter where the locale's country uses it (the United States, Canada,
// Mexico, the Philippines and a few others), A4 elsewhere.
QPageSize::PageSizeId report_page_size(const QLocale& locale);

// The report as a document laid out for pages of `page` size, with room above
// and below the text of every page for its header (the case, the incident,
// the date) and its footer ("page 2 of 5"), which printing draws. A table's
// row, a heading and the line below it, and a starred row and the note under
// its table are never cut by the end of a page (report_pages.hpp). Every text the
// user typed is escaped: a name like "<b>" prints as typed, never as markup.
// A word longer than a line may be broken anywhere: laying out one unbroken
// word costs time in the square of its length (a megabyte of notes without a
// space took minutes), a broken one in proportion to it.
std::unique_ptr<QTextDocument> build_report(const ReportContent& content, const QPageSize& page);

// The report as the bytes of a PDF.
QByteArray report_pdf(const ReportContent& content, const QPageSize& page);

// Writes the report as a PDF at `path` by casefile::write_output: atomically
// onto a regular file or a new name (a failed write leaves an existing file
// whole), never over a device, a pipe, a socket or the file `input` (the
// case it reports, when it has one). Returns an empty string, or why it
// failed.
QString write_report_pdf(const ReportContent& content, const QString& path, const QPageSize& page,
                         const QString& input = {});

// Prints the report's pages `from` to `to` (1-based; 0 and 0 for all, as a
// QPrinter's fromPage() and toPage() say) on a device already set up (a
// QPrinter after the print dialog).
void print_report(const ReportContent& content, QPagedPaintDevice* device, int from = 0,
                  int to = 0);

} // namespace solmet::app
