// The printable report: its PDF holds the incident, the inputs, the results,
// the version and the plots' pages, with every typed text printed as typed.

#include "CaseReport.hpp"
#include "info_texts.hpp"

#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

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
        const QString text = pdf_text(path);
        const QString plain = dir.filePath("plain.pdf");
        QVERIFY(solmet::app::write_report_pdf(worked_example(), plain, QPageSize(QPageSize::A4))
                    .isEmpty());
        const QString without = pdf_text(plain);
        QCOMPARE(text.count('x'), without.count('x') + 200000);
        QCOMPARE(text.count('y'), without.count('y') + 500);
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
