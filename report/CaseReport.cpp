#include "CaseReport.hpp"

#include "file_access.hpp"
#include "fixed_layout.hpp"
#include "report_pages.hpp"

#include <QBuffer>
#include <QFile>
#include <QPagedPaintDevice>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextFrame>
#include <QUrl>

namespace solmet::app {

namespace {

// Characters of a word after which the layout may break it: far more than a
// word of the report's prose, fewer than a line of the narrowest column.
constexpr int longest_unbroken = 30;

// `text` with a zero-width space, a line-break opportunity that prints
// nothing, after every longest_unbroken characters of a run without a space.
QString breakable(const QString& text) {
    QString out;
    out.reserve(text.size() + text.size() / longest_unbroken);
    int run = 0;
    for (const QChar c : text) {
        out += c;
        if (c.isSpace()) {
            run = 0;
        } else if (!c.isHighSurrogate() && ++run >= longest_unbroken) {
            out += QChar(0x200B);
            run = 0;
        }
    }
    return out;
}

QString esc(const QString& text) {
    return breakable(text).toHtmlEscaped();
}

// Characters of one paragraph of the document at most. The layout shapes a
// paragraph whole each time it lays out a page of it, so a paragraph of a
// megabyte costs far more than a thousand paragraphs of a kilobyte; a longer
// line of typed text goes on in the next paragraph, after a blank where it
// has one near the end of the piece.
constexpr int longest_paragraph = 2000;

// `line` in pieces of at most longest_paragraph characters.
QStringList pieces(const QString& line) {
    QStringList out;
    int from = 0;
    while (line.size() - from > longest_paragraph) {
        int cut = from + longest_paragraph;
        const int blank = line.lastIndexOf(' ', cut - 1);
        if (blank > from + longest_paragraph / 2) cut = blank + 1;
        if (line.at(cut - 1).isHighSurrogate()) --cut; // never inside a character
        out << line.mid(from, cut - from);
        from = cut;
    }
    out << line.mid(from);
    return out;
}

// Plain text with its line breaks kept, escaped, each line one paragraph or
// more; `style` ("font-weight:bold") goes on each.
QString paragraphs(const QString& text, const QString& style = {}) {
    QString html;
    for (const QString& line : text.split('\n')) {
        for (const QString& piece : pieces(line))
            html += "<p style='margin:0;" + style + "'>" +
                    (piece.trimmed().isEmpty() ? "&nbsp;" : esc(piece)) + "</p>";
    }
    return html;
}

// Each line its own table of one row, which the pages keep whole
// (keep_together); one below the other they look as one table.
QString table(const QList<ReportLine>& lines) {
    QString html;
    for (const ReportLine& l : lines) {
        if (l.value.size() <= longest_paragraph) {
            html += "<table cellspacing='0' cellpadding='3' width='100%'><tr><td width='45%' "
                    "style='color:#444'>" +
                    esc(l.label) + "</td><td><b>" + esc(l.value) + "</b></td></tr></table>";
            continue;
        }
        // A value longer than a page or two (typed before incident texts had
        // a limit) runs the width of the page below its label: a table cell
        // laid out over many pages costs several times as much.
        html += "<p style='margin:3px; color:#444'>" + esc(l.label) + "</p>" +
                paragraphs(l.value, QStringLiteral("font-weight:bold"));
    }
    return html;
}

// The points of interest: the single run's columns, then, with a range, the
// extremes in a table of their own below (twelve columns do not fit a
// page's width), each headed by the point's name and distance. Every row is
// a table of its own, which the pages keep whole; with the same column
// widths they read as one table.
QString pointsTable(const QStringList& headers, const QList<QStringList>& rows) {
    const auto part = [&](int from, int count) {
        QList<int> columns{0, 1};
        for (int k = from; k < from + count && k < headers.size(); ++k)
            columns << k;
        const int width = 100 / static_cast<int>(columns.size());
        const auto row = [&](const QStringList& cells, bool head) {
            QString html = "<table cellspacing='0' cellpadding='2' width='100%' "
                           "style='font-size:10px'><tr>";
            for (int k : columns) {
                const QString text = k < cells.size() ? cells[k] : QString();
                html += "<td width='" + QString::number(width) + "%'" +
                        (head ? QStringLiteral(" style='color:#444'") : QString()) + ">" +
                        (head ? esc(text) : "<b>" + esc(text) + "</b>") + "</td>";
            }
            return html + "</tr></table>";
        };
        QString html = row(headers, true);
        for (const QStringList& cells : rows)
            html += row(cells, false);
        return html;
    };
    QString html = part(2, 5);
    if (headers.size() > 7) {
        html += "<p style='margin-top:6px; margin-bottom:3px; color:#444'>Over the uncertainty "
                "range's samples:</p>";
        html += part(7, 5);
    }
    return html;
}

// The page's margins all round, in the document's units (points): 18 mm.
constexpr double side_margin = 18 / 25.4 * 72;

// The case and its incident, and the report's date, as every page's header
// names them.
PageMarks page_marks(const ReportContent& c) {
    PageMarks marks;
    marks.identity = c.identity;
    if (!c.incident.name.empty())
        marks.identity += QStringLiteral(" \u2014 ") + QString::fromStdString(c.incident.name);
    marks.date = c.generated.date().toString(Qt::ISODate);
    return marks;
}

QString section(const QString& title) {
    return "<h3 style='margin-top:14px; margin-bottom:4px; color:#1d4f7a'>" + esc(title) + "</h3>";
}

} // namespace

QPageSize::PageSizeId report_page_size(const QLocale& locale) {
    switch (locale.country()) {
    case QLocale::UnitedStates:
    case QLocale::Canada:
    case QLocale::Mexico:
    case QLocale::Philippines:
    case QLocale::Chile:
    case QLocale::Colombia:
    case QLocale::Venezuela:
    case QLocale::PuertoRico:
    case QLocale::CostaRica:
    case QLocale::Guatemala:
    case QLocale::Panama:
    case QLocale::ElSalvador:
    case QLocale::DominicanRepublic:
        return QPageSize::Letter;
    default:
        return QPageSize::A4;
    }
}

std::unique_ptr<QTextDocument> build_report(const ReportContent& c, const QPageSize& page) {
    auto doc = std::make_unique<QTextDocument>();
    // Lay the text out for the printable width of the page at 72 points per
    // inch, with 18 mm margins.
    const QSizeF points = page.size(QPageSize::Point);
    const double margin = side_margin;
    doc->setUndoRedoEnabled(false);
    doc->setPageSize(points);
    doc->setDocumentMargin(margin);
    doc->setDefaultFont(report_font(9));
    const double text_width = points.width() - 2 * margin;

    QString html = "<html><body>";
    html += "<h1 style='margin-bottom:0; color:#1d4f7a'>Fire-retardant misapplication in a stream"
            "</h1>";
    html += "<p style='margin-top:2px'>" + esc(c.program) + " &mdash; report of " +
            esc(c.generated.toString(Qt::ISODate).replace('T', ' ')) + "</p>";

    const casefile::Incident& i = c.incident;
    QList<ReportLine> incident{{"Incident or fire", QString::fromStdString(i.name)},
                               {"Date and time of the drop", QString::fromStdString(i.datetime)},
                               {"Stream", QString::fromStdString(i.stream)},
                               {"Latitude (decimal degrees)", QString::fromStdString(i.latitude)},
                               {"Longitude (decimal degrees)", QString::fromStdString(i.longitude)},
                               {"Reported by", QString::fromStdString(i.reporter)}};
    html += section("Incident");
    html += table(incident);
    if (!i.notes.empty())
        html += "<p><i>Notes:</i></p>" + paragraphs(QString::fromStdString(i.notes));

    html += section("Inputs");
    html += table(c.inputs);
    if (!c.inputs_note.isEmpty())
        html +=
            "<p style='margin-top:3px; font-size:11px; color:#444'>" + esc(c.inputs_note) + "</p>";
    html += section("Results");
    html += table(c.results);
    if (!c.stored.isEmpty()) {
        html += section("Results stored in the case");
        html += table(c.stored);
    }
    if (!c.point.isEmpty()) {
        html += section("Point of interest");
        html += table(c.point);
    }
    if (!c.points_rows.isEmpty()) {
        html += section("Points of interest");
        html += "<p style='margin-bottom:3px; color:#444'>" + esc(c.points_note) + "</p>";
        html += pointsTable(c.points_headers, c.points_rows);
    }
    if (!c.range.isEmpty()) {
        html += section("Uncertainty range");
        html += table(c.range);
    }

    for (int k = 0; k < c.figures.size(); ++k) {
        const ReportFigure& f = c.figures[k];
        if (f.image.isNull()) continue;
        const QUrl name(QStringLiteral("figure://%1").arg(k));
        doc->addResource(QTextDocument::ImageResource, name, f.image);
        const double height = text_width * f.image.height() / f.image.width();
        html += "<p align='center' style='margin-top:12px'><img src='" + name.toString() +
                "' width='" + QString::number(text_width, 'f', 0) + "' height='" +
                QString::number(height, 'f', 0) + "'></p>";
        html += "<p align='center' style='color:#444'><i>" + esc(f.caption) + "</i></p>";
    }

    html += section("Assumptions");
    html += paragraphs(c.assumptions);
    html += section("Disclaimer");
    html += paragraphs(c.disclaimer);
    html += "</body></html>";
    doc->setHtml(html);
    // Every page holds a header and a footer above and below the text.
    QTextFrameFormat root = doc->rootFrame()->frameFormat();
    root.setTopMargin(margin + page_mark_room);
    root.setBottomMargin(margin + page_mark_room);
    doc->rootFrame()->setFrameFormat(root);
    keep_together(*doc);
    return doc;
}

void print_report(const ReportContent& content, QPagedPaintDevice* device, int from, int to) {
    const QPageSize page = device->pageLayout().pageSize();
    print_pages(*build_report(content, page), device, page_marks(content), side_margin, from, to);
}

QByteArray report_pdf(const ReportContent& content, const QPageSize& page) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setPageSize(page);
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setResolution(300);
        pdf.setTitle(QStringLiteral("SOLMET report"));
        pdf.setCreator(content.program);
        print_pages(*build_report(content, page), &pdf, page_marks(content), side_margin);
    }
    return bytes;
}

QString write_report_pdf(const ReportContent& content, const QString& path, const QPageSize& page,
                         const QString& input) {
    try {
        // The name is judged before the pages are laid out: a refused name
        // costs no time.
        casefile::OutputRules rules;
        rules.input = QFile::encodeName(input).toStdString();
        const casefile::OutputTarget target =
            casefile::output_target(QFile::encodeName(path).toStdString(), rules);
        const QByteArray bytes = report_pdf(content, page);
        casefile::write_output(target, std::string_view(bytes.constData(), bytes.size()));
    } catch (const casefile::FileError& e) {
        return QString::fromStdString(e.what());
    }
    return {};
}

} // namespace solmet::app
