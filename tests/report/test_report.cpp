// The printable report: its PDF holds the incident, the inputs, the results,
// the version and the plots' pages, with every typed text printed as typed.

#include "CaseReport.hpp"
#include "info_texts.hpp"
#include "point_table.hpp"
#include "report_paper.hpp"
#include "report_text.hpp"

#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <utility>

using solmet::app::ReportContent;

namespace {

ReportContent worked_example() {
    ReportContent c;
    c.program = "SOLMET 1.0.2";
    c.generated = QDateTime(QDate(2026, 8, 15), QTime(9, 30));
    c.incident = {"Cedar <b>Creek</b> & Fire",
                  "2026-08-14 15:40",
                  "Cedar Creek",
                  "44.05",
                  "-121.3",
                  "J. Ortiz",
                  "Drop from tanker 12.\nPhotos in folder 3."};
    c.inputs = {{"Errant drop shape", "Rectangle"},
                {"Rectangle length (feet)", "30"},
                {"Stream Width (feet)", "10"},
                {"Slope (percent)", ""}};
    c.results = {{"Affected reach length (feet)", "281"},
                 {"Maximum exposure time (hours)", "0.04"},
                 {"Affected reach", "0.05 mi, 0.09 km"}};
    c.point = {{"Arrival at 150 ft", "0:01 (0.02 h)"}};
    QImage plot(1800, 1000, QImage::Format_RGB32);
    plot.fill(Qt::white);
    QPainter(&plot).drawLine(0, 0, 1800, 1000);
    c.figures = {{"Peak concentration along the stream", plot}};
    c.assumptions = solmet::app::assumptions_text;
    c.disclaimer = solmet::app::disclaimer_text;
    return c;
}

QString pdf_text(const QString& path) {
    QProcess p;
    p.start("pdftotext", {"-layout", path, "-"});
    if (!p.waitForFinished(30000)) return {};
    // The typeset text uses ligatures ("ﬀ" in "aﬀected"); a reader's search
    // matches them to their letters, and so does this test.
    return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

// The report's pages as pdftotext lays them out, one string a page, and the
// count of pages the PDF says it has.
struct Pages {
    QStringList text; // per page, -layout lines
    int count = 0;    // pdfinfo's "Pages:"
};

Pages pdf_pages(const QString& path) {
    Pages pages;
    const QString all = pdf_text(path);
    pages.text = all.split('\f');
    // pdftotext ends the last page with a form feed too.
    if (!pages.text.isEmpty() && pages.text.last().trimmed().isEmpty()) pages.text.removeLast();
    QProcess info;
    info.start("pdfinfo", {path});
    if (!info.waitForFinished(30000)) return pages;
    for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split('\n')) {
        if (line.startsWith("Pages:")) pages.count = line.mid(6).trimmed().toInt();
    }
    return pages;
}

// A page's lines that hold text.
QStringList filled_lines(const QString& page) {
    QStringList lines;
    for (const QString& line : page.split('\n'))
        if (!line.trimmed().isEmpty()) lines << line.trimmed();
    return lines;
}

// A page's text without its header (first line) and footer (last line).
QString page_body(const QString& page) {
    QStringList lines = filled_lines(page);
    if (lines.size() >= 2) {
        lines.removeFirst();
        lines.removeLast();
    }
    return lines.join('\n');
}

// Which page (0-based) holds `text`, or -1.
int page_with(const QStringList& pages, const QString& text) {
    for (int i = 0; i < pages.size(); ++i)
        if (pages[i].simplified().contains(text)) return i;
    return -1;
}

// Inputs whose labels wrap over three lines, each label's first and last
// words and its value telling which row they belong to, the starred toxicity
// row last with its note below the table; after `notes_lines` lines of notes,
// which move the table down the pages a line at a time.
ReportContent wrapping_rows(int notes_lines, const QString& identity = "ridge.solmet") {
    ReportContent c = worked_example();
    c.identity = identity;
    QStringList notes;
    for (int i = 0; i < notes_lines; ++i)
        notes << QString("Note line %1.").arg(i);
    c.incident.notes = notes.join('\n').toStdString();
    c.inputs.clear();
    for (int k = 0; k < 14; ++k) {
        c.inputs.append(solmet::app::ReportLine{
            QString("Start%1 of an input whose label is long enough to wrap over "
                    "three lines of the table End%1")
                .arg(k, 2, 10, QChar('0')),
            QString("Value%1").arg(k, 2, 10, QChar('0'))});
    }
    c.inputs.append(solmet::app::ReportLine{"Toxicity Value (mg / L)*", "1.5"});
    c.inputs_note =
        QString("%1 %2").arg(solmet::app::toxicity_note_text, solmet::app::toxicity_basis_text);
    return c;
}

const QStringList headings{
    "Incident",          "Notes:",      "Inputs",    "Results", "Point of interest",
    "Uncertainty range", "Assumptions", "Disclaimer"};

} // namespace

class ReportTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QFAIL("pdftotext (poppler-utils) is needed to read the report");
    }

    void pdfHoldsTheCase_data() {
        QTest::addColumn<QString>("expected");
        QTest::newRow("program and version") << "SOLMET 1.0.2";
        QTest::newRow("report date") << "2026-08-15";
        QTest::newRow("typed markup printed as typed") << "Cedar <b>Creek</b> & Fire";
        QTest::newRow("coordinates") << "-121.3";
        QTest::newRow("incident notes") << "Photos in folder 3.";
        QTest::newRow("an input with its unit") << "Stream Width (feet)";
        QTest::newRow("a result") << "Affected reach length (feet)";
        QTest::newRow("readable units") << "0.05 mi, 0.09 km";
        QTest::newRow("point of interest") << "Arrival at 150 ft";
        QTest::newRow("figure caption") << "Peak concentration along the stream";
        QTest::newRow("assumptions") << "Discharge is assumed to double";
        QTest::newRow("disclaimer") << "makes any warranty";
    }

    void pdfHoldsTheCase() {
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath("case.pdf");
        const QString error =
            solmet::app::write_report_pdf(worked_example(), path, QPageSize(QPageSize::A4));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Line breaks and runs of blanks of the layout are not the test's business.
        const QString text = pdf_text(path).simplified();
        QVERIFY2(text.contains(expected), qPrintable(text.left(3000)));
    }

    // Every point of interest is printed with every cell of its row, the
    // single run's and the range's extremes, under the line naming the
    // clock's zone.
    void everyPointRowIsPrinted() {
        ReportContent c = worked_example();
        solmet::text::DropTime drop{1786735200, "MDT"};
        c.points_headers = solmet::app::qt_texts(solmet::app::point_headers(drop, true));
        c.points_note = QString::fromStdString(solmet::app::point_times_note(drop));
        const QList<QStringList> rows{
            {"Intake", "3 mi", "Fri 16:02", "Fri 16:10", "8.31", "Fri 16:40", "38 min", "Fri 15:58",
             "Fri 16:02", "Fri 16:51", "9.60", "100 %"},
            {"Hatchery", "11 mi", "Fri 19:32", "Fri 19:50", "4.02", "Fri 20:21", "49 min",
             "Fri 19:01", "Fri 19:33", "Fri 20:59", "5.11", "85 %"},
            {"Ditch", "20 mi", "-", "Sat 00:07", "0.91", "-", "-", "-", "-", "-", "1.20", "0 %"}};
        c.points_rows = rows;
        QTemporaryDir dir;
        const QString path = dir.filePath("points.pdf");
        const QString error = solmet::app::write_report_pdf(c, path, QPageSize(QPageSize::A4));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QStringList lines = pdf_text(path).split('\n');
        const QString text = lines.join(' ').simplified();
        QVERIFY2(text.contains("Points of interest"), qPrintable(text));
        QVERIFY2(text.contains(c.points_note), qPrintable(text));
        // A row's cells on one line of the page, in order.
        for (const QStringList& row : rows) {
            // The single run's columns, then the range's, each after the
            // point's name and distance.
            for (const int from : {2, 7}) {
                const QStringList cells = row.mid(0, 2) + row.mid(from, 5);
                bool found = false;
                for (const QString& line : lines)
                    // Spaces as the PDF's glyph positions give them back
                    // ("0 %" may come out "0%").
                    found = found || line.simplified().remove(' ') == cells.join("").remove(' ');
                QVERIFY2(found, qPrintable(cells.join(' ') + " not a line of " +
                                           text.mid(text.indexOf("Points of interest"))));
            }
        }
    }

    void pageSizeFollowsTheLocale_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("page");
        QTest::newRow("United States") << "en_US" << int(QPageSize::Letter);
        QTest::newRow("Canada") << "fr_CA" << int(QPageSize::Letter);
        QTest::newRow("Mexico") << "es_MX" << int(QPageSize::Letter);
        QTest::newRow("United Kingdom") << "en_GB" << int(QPageSize::A4);
        QTest::newRow("Germany") << "de_DE" << int(QPageSize::A4);
        QTest::newRow("Australia") << "en_AU" << int(QPageSize::A4);
    }

    void pageSizeFollowsTheLocale() {
        QFETCH(QString, locale);
        QFETCH(int, page);
        QCOMPARE(int(solmet::app::report_page_size(QLocale(locale))), page);
    }

    // The paper as Debian's tools choose it: the paper category of the
    // locale, then PAPERSIZE, then /etc/papersize, then LANG; a locale
    // without a country, or a name that is no paper, is passed over.
    void paperFollowsTheSystemAsDebianSToolsDo_data() {
        QTest::addColumn<QString>("lc_all");
        QTest::addColumn<QString>("lc_paper");
        QTest::addColumn<QString>("papersize");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<int>("page");
        QTest::newRow("LC_PAPER over LANG") << ""
                                            << "en_US.UTF-8"
                                            << ""
                                            << ""
                                            << "de_DE.UTF-8" << int(QPageSize::Letter);
        QTest::newRow("LC_ALL over LC_PAPER") << "en_GB.UTF-8"
                                              << "en_US.UTF-8"
                                              << ""
                                              << ""
                                              << "" << int(QPageSize::A4);
        QTest::newRow("PAPERSIZE over /etc/papersize and LANG")
            << ""
            << ""
            << "letter"
            << "a4\n"
            << "de_DE" << int(QPageSize::Letter);
        QTest::newRow("/etc/papersize past its comments") << ""
                                                          << ""
                                                          << ""
                                                          << "# the system's paper\n\n  Letter \n"
                                                          << "en_GB" << int(QPageSize::Letter);
        QTest::newRow("C locale passed over") << "C.UTF-8"
                                              << ""
                                              << "a4"
                                              << ""
                                              << "en_US" << int(QPageSize::A4);
        QTest::newRow("no paper in PAPERSIZE") << ""
                                               << ""
                                               << "b99"
                                               << ""
                                               << "en_US.UTF-8" << int(QPageSize::Letter);
        QTest::newRow("LANG alone, with a modifier")
            << ""
            << ""
            << ""
            << ""
            << "es_MX.UTF-8@euro" << int(QPageSize::Letter);
        QTest::newRow("nothing set") << ""
                                     << ""
                                     << ""
                                     << ""
                                     << "" << int(QPageSize::A4);
    }

    void paperFollowsTheSystemAsDebianSToolsDo() {
        QFETCH(QString, lc_all);
        QFETCH(QString, lc_paper);
        QFETCH(QString, papersize);
        QFETCH(QString, file);
        QFETCH(QString, lang);
        QFETCH(int, page);
        const solmet::app::PaperSettings settings{lc_all, lc_paper, papersize, file, lang};
        QCOMPARE(int(solmet::app::report_paper(settings)), page);
    }

    // A word longer than a line, however long, is broken to fit: nothing of
    // it is lost, and its layout no longer takes time in the square of its
    // length (bench/report_bench.cpp measures it).
    void longWordsAreBrokenNotLost() {
        ReportContent c = worked_example();
        c.incident.notes = std::string(200000, 'x');
        c.incident.name = std::string(500, 'y');
        QTemporaryDir dir;
        const QString path = dir.filePath("long.pdf");
        const QString error = solmet::app::write_report_pdf(c, path, QPageSize(QPageSize::A4));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The header repeats the incident's name, cut short, on every page:
        // only the pages' bodies count.
        const auto bodies = [](const QString& pdf) {
            QString text;
            for (const QString& page : pdf_pages(pdf).text)
                text += page_body(page);
            return text;
        };
        const QString text = bodies(path);
        const QString plain = dir.filePath("plain.pdf");
        QVERIFY(solmet::app::write_report_pdf(worked_example(), plain, QPageSize(QPageSize::A4))
                    .isEmpty());
        const QString without = bodies(plain);
        QCOMPARE(text.count('x'), without.count('x') + 200000);
        QCOMPARE(text.count('y'), without.count('y') + 500);
    }

    // Every page says which case it is of, of when, and which page of how
    // many it is, however many pages there are and on either paper.
    void everyPageIsMarked_data() {
        QTest::addColumn<int>("notes_lines");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("identity");
        QTest::newRow("two pages, A4") << 0 << int(QPageSize::A4) << "ridge.solmet";
        QTest::newRow("more pages, Letter") << 150 << int(QPageSize::Letter) << "Untitled case";
    }

    void everyPageIsMarked() {
        QFETCH(int, notes_lines);
        QFETCH(int, page);
        QFETCH(QString, identity);
        QTemporaryDir dir;
        const QString path = dir.filePath("marked.pdf");
        const QString error = solmet::app::write_report_pdf(
            wrapping_rows(notes_lines, identity), path, QPageSize(QPageSize::PageSizeId(page)));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const Pages pages = pdf_pages(path);
        QVERIFY(pages.count >= 2);
        QCOMPARE(pages.text.size(), pages.count);
        for (int n = 1; n <= pages.count; ++n) {
            const QStringList lines = filled_lines(pages.text[n - 1]);
            QVERIFY(lines.size() >= 2);
            // The incident's name is typed markup, printed as typed.
            for (const QString& header :
                 {identity, QString("Cedar <b>Creek</b> & Fire"), QString("2026-08-15")})
                QVERIFY2(lines.first().contains(header), qPrintable(lines.first()));
            QCOMPARE(lines.last(), QString("page %1 of %2").arg(n).arg(pages.count));
        }
    }

    // Wherever the page ends, it cuts no row of the inputs (a label and its
    // value on one page, every line of the label on it), leaves no heading
    // as its last line, and the note on the starred toxicity value is on the
    // page of the row. The table moves down a line at a time past a page's
    // end, on both papers.
    void pagesCutNoRowNorHeading_data() {
        QTest::addColumn<int>("notes_lines");
        QTest::addColumn<int>("page");
        for (const auto& [name, id] :
             {std::pair{"A4", QPageSize::A4}, std::pair{"Letter", QPageSize::Letter}}) {
            for (int lines = 20; lines <= 46; lines += 2)
                QTest::addRow("%s, %d lines of notes", name, lines) << lines << int(id);
        }
    }

    void pagesCutNoRowNorHeading() {
        QFETCH(int, notes_lines);
        QFETCH(int, page);
        const ReportContent content = wrapping_rows(notes_lines);
        QTemporaryDir dir;
        const QString path = dir.filePath("rows.pdf");
        const QString error =
            solmet::app::write_report_pdf(content, path, QPageSize(QPageSize::PageSizeId(page)));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const Pages pages = pdf_pages(path);
        QCOMPARE(pages.text.size(), pages.count);
        QVERIFY(page_with(pages.text, "Start00") < page_with(pages.text, "Start13"));
        for (int k = 0; k < 14; ++k) {
            const QString n = QString("%1").arg(k, 2, 10, QChar('0'));
            const int at = page_with(pages.text, "Start" + n);
            QVERIFY(at >= 0);
            QCOMPARE(page_with(pages.text, "End" + n), at);
            QCOMPARE(page_with(pages.text, "Value" + n), at);
        }
        const int toxicity = page_with(pages.text, "Toxicity Value (mg / L)*");
        QVERIFY(toxicity >= 0);
        QCOMPARE(page_with(pages.text, solmet::app::toxicity_note_text), toxicity);
        QCOMPARE(page_with(pages.text, "for tests with a 96-hour exposure time."), toxicity);
        for (const QString& text : pages.text) {
            const QStringList body = filled_lines(page_body(text));
            QVERIFY(!body.isEmpty());
            QVERIFY2(!headings.contains(body.last()), qPrintable(body.last()));
        }
    }

    // Only a regular file or a new name is written, and never the case the
    // report is of.
    void refusesWhatIsNotARegularFile() {
        QTemporaryDir dir;
        const QString fifo = dir.filePath("pipe");
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        QCOMPARE(solmet::app::write_report_pdf(worked_example(), fifo, QPageSize(QPageSize::A4)),
                 QString("it is a named pipe, not a regular file"));
        const QString kase = dir.filePath("ridge.solmet");
        QFile f(kase);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{}");
        f.close();
        QCOMPARE(
            solmet::app::write_report_pdf(worked_example(), kase, QPageSize(QPageSize::A4), kase),
            QString("it is %1 itself, the file being read, which it would replace").arg(kase));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("{}"));
    }

    // A report that cannot be written says why and leaves no partial file.
    void failedWriteSaysWhy() {
        QTemporaryDir dir;
        const QString path = dir.filePath("no/such/folder/case.pdf");
        const QString error =
            solmet::app::write_report_pdf(worked_example(), path, QPageSize(QPageSize::Letter));
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFile::exists(path));
    }
};

QTEST_MAIN(ReportTest)
#include "test_report.moc"
