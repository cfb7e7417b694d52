#include "CaseReport.hpp"

#include <QPagedPaintDevice>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>
#include <QUrl>

namespace solmet::app {

namespace {

QString esc(const QString& text) {
    return text.toHtmlEscaped();
}

// Plain text with its line breaks kept, escaped.
QString paragraphs(const QString& text) {
    QString html;
    for (const QString& line : text.split('\n'))
        html += "<p style='margin:0'>" + (line.trimmed().isEmpty() ? "&nbsp;" : esc(line)) + "</p>";
    return html;
}

QString table(const QList<ReportLine>& lines) {
    QString html = "<table cellspacing='0' cellpadding='3' width='100%'>";
    for (const ReportLine& l : lines)
        html += "<tr><td width='45%' style='color:#444'>" + esc(l.label) + "</td><td><b>" +
                esc(l.value) + "</b></td></tr>";
    return html + "</table>";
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
    const double margin = 18 / 25.4 * 72;
    doc->setPageSize(points);
    doc->setDocumentMargin(margin);
    doc->setDefaultFont(QFont("DejaVu Sans", 9));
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
    return doc;
}

void print_report(const ReportContent& content, QPagedPaintDevice* device) {
    const QPageSize page = device->pageLayout().pageSize();
    build_report(content, page)->print(device);
}

QString write_report_pdf(const ReportContent& content, const QString& path, const QPageSize& page) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    {
        QPdfWriter pdf(&file);
        pdf.setPageSize(page);
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setResolution(300);
        pdf.setTitle(QStringLiteral("SOLMET report"));
        pdf.setCreator(content.program);
        build_report(content, page)->print(&pdf);
    }
    if (!file.commit()) return file.errorString();
    return {};
}

} // namespace solmet::app
