// The case in the window: File and Edit menus. A case saved and opened again
// shows every text as typed; a file that cannot be a case leaves the form as
// it was; unsaved changes are asked about before they are lost; a failed save
// keeps what was on disk; the report and the clipboard hold the case.

#include "RangesDialog.hpp"
#include "case_argument.hpp"
#include "case_lines.hpp"
#include "command_line.hpp"
#include "info_texts.hpp"
#include "results_sample.hpp"
#include "solmet_version.hpp"
#include "window_testkit.hpp"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>

using namespace testkit;
using solmet::app::PointHistory;

namespace {

const QString program = QStringLiteral("SOLMET " SOLMET_VERSION);

// The command line built beside the window, when it is.
#ifdef SOLMET_CLI
const QString cli_program = QStringLiteral(SOLMET_CLI);
#else
const QString cli_program;
#endif

// Types text as a user's keyboard would, one character (code point) per key,
// so that any text reaches the field and its edit handler.
void typeText(QWidget* window, const char* name, const QString& text) {
    QLineEdit* e = edit(window, name);
    if (!e->text().isEmpty()) {
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
    }
    for (const uint point : text.toUcs4()) {
        const QString key = QString::fromUcs4(&point, 1);
        QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, key, Qt::NoModifier);
    }
}

QAction* action(QWidget* window, const char* name) {
    return window->findChild<QAction*>(QString::fromLatin1(name));
}

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

QString pdfText(const QString& path) {
    QProcess p;
    p.start("pdftotext", {"-layout", path, "-"});
    if (!p.waitForFinished(30000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput())
        .normalized(QString::NormalizationForm_KC)
        .simplified();
}

// Answers a box of the unsaved-changes prompt with `answer`, and a file
// dialog with `file`.
std::function<void(const SeenBox&)> answer(QMessageBox::StandardButton button,
                                           const QString& file = {}) {
    return [button, file](const SeenBox& seen) {
        if (auto* box = qobject_cast<QMessageBox*>(seen.widget.data())) {
            if (box->button(button)) box->button(button)->click();
        } else if (auto* dialog = qobject_cast<QFileDialog*>(seen.widget.data())) {
            if (file.isEmpty()) return dialog->reject();
            dialog->selectFile(file);
            QMetaObject::invokeMethod(dialog, "accept");
        }
    };
}

const char* const field_names[] = {
    "lineEdit_rectangleLength", "lineEdit_rectangleWidth", "lineEdit_ellipseR1",
    "lineEdit_ellipseR2",       "lineEdit_circleRadius",   "lineEdit_applicationRate",
    "lineEdit_streamWidth",     "lineEdit_streamDepth",    "lineEdit_streamVelocity",
    "lineEdit_slope",           "lineEdit_meanAnnualFlow"};

} // namespace

class CaseWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir settings_dir;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<BoxWatcher> boxes;
    std::unique_ptr<AppWindow> window;
    QWidget* w() { return window.get(); }

    std::unique_ptr<AppWindow> freshWindow() {
        auto fresh = std::make_unique<AppWindow>();
        if (!QTest::qWaitForWindowExposed(fresh.get())) return {};
        return fresh;
    }

    // A rectangle drop of a current product on a small stream, both steps
    // computed by the model.
    void enterCase(QWidget* win, const QString& shape = "Rectangle") {
        choose(win, "comboBox_shape", shape);
        choose(win, "comboBox_product", "Phos-Chek MVP-Fx");
        if (shape == "Rectangle")
            typeAll(win, {"lineEdit_rectangleLength=30", "lineEdit_rectangleWidth=10"});
        if (shape == "Ellipse") typeAll(win, {"lineEdit_ellipseR1=10", "lineEdit_ellipseR2=20"});
        if (shape == "Circle") typeAll(win, {"lineEdit_circleRadius=12"});
        typeAll(win, {"lineEdit_applicationRate=6", "lineEdit_streamWidth=10",
                      "lineEdit_streamDepth=1", "lineEdit_streamVelocity=1", "lineEdit_slope=0.5"});
    }
    // Compute Load, then Compute Length once there is a load.
    void compute(QWidget* win) {
        click(win, "pushButton_computeLoad");
        if (!field(win, "lineEdit_load").isEmpty()) click(win, "pushButton_computeLength");
    }

    // Runs a range of the stream width from 9 to 11 ft (`samples` samples,
    // seed 77) through the Ranges dialog as a user would, and waits for it;
    // the settings as typed. The dialog is the only box it may bring up.
    solmet::casefile::RangeSettings runWidthRange(const QString& samples) {
        solmet::casefile::RangeSettings typed;
        const auto seen = boxes->capture(
            [&] { action(w(), "actionRanges")->trigger(); },
            [&](const SeenBox& box) {
                auto* dialog = qobject_cast<solmet::app::RangesDialog*>(box.widget.data());
                if (!dialog) return;
                dialog->lowField(solmet::app::RangedInput::width)->setText("9");
                dialog->highField(solmet::app::RangedInput::width)->setText("11");
                dialog->samplesField()->setText(samples);
                dialog->seedField()->setText("77");
                typed = dialog->settings();
                QTest::mouseClick(dialog->findChild<QPushButton*>("pushButton_runRanges"),
                                  Qt::LeftButton);
            });
        [&] { QCOMPARE(seen.size(), 1); }();
        [&] { QTRY_VERIFY(!window->rangesRunning()); }();
        return typed;
    }

  private slots:
    void initTestCase() {
        // The recent-case list goes to a folder of the test's own.
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_dir.path());
        QCoreApplication::setOrganizationName("BRAVIK-test");
        QCoreApplication::setApplicationName("SOLMET-test");
    }
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        openWindow(boxes, window);
    }
    void cleanup() {
        window->setWindowModified(false); // no prompt while the test tears down
        closeWatched(boxes, window);
        dir.reset();
    }

    // Every input field, odd texts included, comes back as typed; the results
    // are computed again and come out as they were, with the same refusals.
    void roundTrip_data() {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        const auto rect = QStringLiteral("Rectangle");
        QTest::newRow("length") << rect << "lineEdit_rectangleLength"
                                << "30.50";
        QTest::newRow("width") << rect << "lineEdit_rectangleWidth"
                               << "1e1";
        QTest::newRow("R1") << "Ellipse"
                            << "lineEdit_ellipseR1"
                            << "12";
        QTest::newRow("R2") << "Ellipse"
                            << "lineEdit_ellipseR2"
                            << "+25";
        QTest::newRow("radius") << "Circle"
                                << "lineEdit_circleRadius"
                                << "7.0";
        QTest::newRow("rate") << rect << "lineEdit_applicationRate"
                              << "4";
        QTest::newRow("stream width") << rect << "lineEdit_streamWidth"
                                      << "12";
        QTest::newRow("depth") << rect << "lineEdit_streamDepth"
                               << "0.8";
        QTest::newRow("velocity") << rect << "lineEdit_streamVelocity"
                                  << "1.25";
        QTest::newRow("slope empty") << rect << "lineEdit_slope"
                                     << "";
        QTest::newRow("mean annual discharge") << rect << "lineEdit_meanAnnualFlow"
                                               << " 4.0e1";
        // Refused by Compute Length when typed, and again when opened.
        QTest::newRow("mean annual discharge negative") << rect << "lineEdit_meanAnnualFlow"
                                                        << "-3";
        QTest::newRow("blanks and comma") << rect << "lineEdit_streamWidth"
                                          << " 1,5 ";
        QTest::newRow("nan") << rect << "lineEdit_slope"
                             << "nan";
        QTest::newRow("underscore grouping") << rect << "lineEdit_rectangleLength"
                                             << "1_000";
        QTest::newRow("word") << rect << "lineEdit_applicationRate"
                              << "ten";
        QTest::newRow("unicode") << "Circle"
                                 << "lineEdit_circleRadius" << QString::fromUtf8("１２ ft² – Ωµ 🔥");
        QTest::newRow("quotes and markup") << rect << "lineEdit_streamDepth"
                                           << "\"<b>1</b>\\";
    }
    void roundTrip() {
        QFETCH(QString, shape);
        QFETCH(QString, name);
        QFETCH(QString, text);
        const QByteArray field = name.toLatin1();
        QList<SeenBox> computed;
        computed = boxes->capture([&] {
            enterCase(w(), shape);
            typeText(w(), field.constData(), text);
            compute(w());
        });
        QCOMPARE(edit(w(), field.constData())->text(), text);
        const auto before = snapshot(w());
        const QString path = dir->filePath("case.solmet");
        QVERIFY(window->saveCase(path));

        auto opened = freshWindow();
        QVERIFY(opened);
        const auto seen = boxes->capture([&] { QVERIFY(opened->openCase(path)); });
        QCOMPARE(snapshot(opened.get()), before);
        QCOMPARE(combo(opened.get(), "comboBox_shape")->currentText(), shape);
        QCOMPARE(combo(opened.get(), "comboBox_product")->currentText(),
                 QString("Phos-Chek MVP-Fx"));
        QCOMPARE(opened->currentShape(), shape);
        // The same refusals as when the user computed (a text that is no
        // number is refused again), nothing more.
        QCOMPARE(describe(seen), describe(computed));
        QCOMPARE(opened->casePath(), QFileInfo(path).absoluteFilePath());
        QVERIFY(!opened->isWindowModified());
        opened.reset();
    }

    // The incident details, typed in their dialog, come back as typed and
    // are saved under the program's name and version.
    void incidentRoundTrip() {
        const auto seen = boxes->capture(
            [&] { action(w(), "actionIncidentDetails")->trigger(); },
            [](const SeenBox& box) {
                QWidget* d = box.widget;
                d->findChild<QLineEdit*>("lineEdit_incidentName")
                    ->setText("Cedar <b>Creek</b> & Fire");
                d->findChild<QLineEdit*>("lineEdit_incidentDateTime")->setText("2026-08-14 15:40");
                d->findChild<QLineEdit*>("lineEdit_incidentStream")
                    ->setText(QString::fromUtf8("Río Señal"));
                d->findChild<QLineEdit*>("lineEdit_incidentLatitude")->setText("44.05");
                d->findChild<QLineEdit*>("lineEdit_incidentLongitude")->setText("-121.3");
                d->findChild<QLineEdit*>("lineEdit_incidentReporter")->setText("J. Ortiz");
                d->findChild<QPlainTextEdit*>("plainTextEdit_incidentNotes")
                    ->setPlainText("Tanker 12.\n\tPhotos in folder 3.");
                QMetaObject::invokeMethod(d, "accept");
            });
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].title, QString("Incident Details"));
        QVERIFY(window->isWindowModified());
        const auto incident = window->incident();
        QCOMPARE(QString::fromStdString(incident.stream), QString::fromUtf8("Río Señal"));
        const QString path = dir->filePath("incident.solmet");
        QVERIFY(window->saveCase(path));
        QVERIFY(contents(path).contains("\"program\": \"" + program.toUtf8() + "\""));

        auto opened = freshWindow();
        QVERIFY(opened->openCase(path));
        QVERIFY(opened->incident() == incident);
        opened.reset();
    }

    // A file that is not a case this program can show: one "Error" box that
    // says why, and the form, the incident, the title and the file as before.
    void malformedLeavesFormUntouched_data() {
        // "<dir>" for a folder, "<none>" for no file, "<fifo>" for a named pipe
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("why");
        const QByteArray head = "{\"format\": \"solmet-case\", \"version\": 1, ";
        QTest::newRow("newer version")
            << QByteArray("{\"format\": \"solmet-case\", \"version\": 2, \"inputs\": {}}")
            << "newer";
        // The parser's own account goes behind Details (see the test after).
        QTest::newRow("malformed JSON") << head + "\"inputs\": {\"width_ft\": \"10\",}"
                                        << "damaged at line 1";
        QTest::newRow("cut short after line 3")
            << QByteArray("{\n  \"format\": \"solmet-case\",\n  \"version\": 1,\n")
            << "damaged at line 4";
        QTest::newRow("a picture")
            << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xd8", 18) << "binary data, not text";
        QTest::newRow("empty") << QByteArray("\n") << "empty";
        QTest::newRow("number for a text") << head + "\"inputs\": {\"width_ft\": 10}}"
                                           << "must be text";
        QTest::newRow("array for the inputs") << head + "\"inputs\": [\"10\"]}"
                                              << "object";
        QTest::newRow("not a case") << QByteArray("{\"shape\": \"Rectangle\"}") << "not a SOLMET";
        QTest::newRow("over 1 MiB") << head + "\"program\": \"" + QByteArray(1 << 20, 'x') + "\"}"
                                    << "The file is 1048630 bytes: larger than a case file can be";
        QTest::newRow("unknown product")
            << head + "\"inputs\": {\"shape\": \"Circle\", \"product\": \"Phos-Chek Imaginary 9\"}}"
            << "\"Phos-Chek Imaginary 9\"";
        QTest::newRow("unknown shape") << head + "\"inputs\": {\"shape\": \"Triangle\"}}"
                                       << "\"Triangle\"";
        QTest::newRow("latitude out of range") << head + "\"incident\": {\"latitude\": \"91\"}}"
                                               << "Latitude";
        QTest::newRow("duplicate key")
            << head + "\"inputs\": {\"width_ft\": \"1\", \"width_ft\": \"2\"}}"
            << "twice";
        // Refused by `solmet-cli open` too: one reader, one verdict.
        QTest::newRow("rectangle carrying a radius")
            << head + "\"inputs\": {\"shape\": \"Rectangle\", \"drop_length_ft\": \"3\", "
                      "\"radius_ft\": \"2\"}}"
            << "The case gives the radius of a circle (radius_ft), but its drop is a rectangle.";
        QTest::newRow("trailing NUL byte")
            << head + "\"program\": \"x\"}" + QByteArray(1, '\0') << "it holds a NUL byte";
        QTest::newRow("version 2^63")
            << QByteArray("{\"format\": \"solmet-case\", \"version\": 9223372036854775808}")
            << "newer SOLMET (format version 9223372036854775808";
        QTest::newRow("a folder") << QByteArray("<dir>") << "folder";
        // Opened without waiting for a writer.
        QTest::newRow("a named pipe") << QByteArray("<fifo>") << "It is a named pipe";
        QTest::newRow("no such file") << QByteArray("<none>") << "case.solmet";
    }
    void malformedLeavesFormUntouched() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, why);
        boxes->capture([&] {
            enterCase(w());
            compute(w());
        });
        const QString kept = dir->filePath("kept.solmet");
        QVERIFY(window->saveCase(kept));
        typeAll(w(), {"lineEdit_streamDepth=2"}); // an unsaved edit
        const auto before = snapshot(w());
        const QString title = window->windowTitle();

        const QString path = dir->filePath("case.solmet");
        if (bytes == "<dir>")
            QVERIFY(QDir(dir->path()).mkdir("case.solmet"));
        else if (bytes == "<fifo>")
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        else if (bytes != "<none>")
            writeFile(path, bytes);
        const auto seen = boxes->capture([&] { QVERIFY(!window->openCase(path)); });
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].title, QString("Error"));
        QVERIFY2(seen[0].text.contains(why), qPrintable(seen[0].text));
        // Plain words: no parser's jargon, no stray replacement character.
        QVERIFY2(!seen[0].text.contains("json.exception"), qPrintable(seen[0].text));
        QVERIFY2(!seen[0].text.contains(QChar(0xfffd)), qPrintable(seen[0].text));
        QCOMPARE(snapshot(w()), before);
        QCOMPARE(combo(w(), "comboBox_product")->currentText(), QString("Phos-Chek MVP-Fx"));
        QCOMPARE(window->windowTitle(), title);
        QCOMPARE(window->casePath(), QFileInfo(kept).absoluteFilePath());
        QVERIFY(window->isWindowModified());
    }

    // The point of interest and the range's settings belong to the case:
    // saved with it, back on Open (the point computed, the settings in the
    // Ranges dialog); an older case without them opens without them.
    void pointAndRangeBelongToTheCase_data() {
        QTest::addColumn<QString>("point");
        QTest::addColumn<bool>("withRange");
        QTest::newRow("point and range") << "60" << true;
        QTest::newRow("point only") << "150" << false;
        QTest::newRow("range only") << "" << true;
        QTest::newRow("neither") << "" << false;
    }
    void pointAndRangeBelongToTheCase() {
        QFETCH(QString, point);
        QFETCH(bool, withRange);
        boxes->capture([&] {
            enterCase(w());
            compute(w());
        });
        typeText(w(), "lineEdit_pointOfInterest", point);
        if (!point.isEmpty())
            QTest::keyClick(edit(w(), "lineEdit_pointOfInterest"), Qt::Key_Return);
        solmet::casefile::RangeSettings typed;
        if (withRange) {
            typed = runWidthRange("4");
            if (QTest::currentTestFailed()) return;
        }
        QCOMPARE(window->isWindowModified(), true);
        const QString path = dir->filePath("kept.solmet");
        QVERIFY(window->saveCase(path));
        const QByteArray saved = contents(path);
        QCOMPARE(saved.contains("\"point_of_interest_ft\""), !point.isEmpty());
        QCOMPARE(saved.contains("\"ranges\""), withRange);
        QVERIFY(saved.contains("\"version\": 1,"));

        auto opened = freshWindow();
        QVERIFY(boxes->capture([&] { QVERIFY(opened->openCase(path)); }).isEmpty());
        QVERIFY(!opened->isWindowModified());
        QCOMPARE(opened->resultsPanel()->pointText(), point);
        // The point's history is computed with the results, as Enter would.
        QCOMPARE(opened->resultsPanel()->pointHistory().has_value(), !point.isEmpty());
        QCOMPARE(opened->rangeSettings().has_value(), withRange);
        if (withRange) {
            QVERIFY(*opened->rangeSettings() == typed);
            // And the Ranges dialog opens with them.
            QString low, samples;
            boxes->capture([&] { action(opened.get(), "actionRanges")->trigger(); },
                           [&](const SeenBox& box) {
                               auto* dialog =
                                   qobject_cast<solmet::app::RangesDialog*>(box.widget.data());
                               if (!dialog) return;
                               low = dialog->lowField(solmet::app::RangedInput::width)->text();
                               samples = dialog->samplesField()->text();
                               dialog->reject();
                           });
            QCOMPARE(low, QString("9"));
            QCOMPARE(samples, QString("4"));
        }
        // New sets them aside with the case.
        action(opened.get(), "actionNew")->trigger();
        QCOMPARE(opened->resultsPanel()->pointText(), QString());
        QVERIFY(!opened->rangeSettings());
        opened.reset();
    }

    // A case whose stored results differ from those this version computes:
    // the window says so in the status bar and in the panel, and the report
    // records both; the same case stored alike says nothing.
    void storedResultsThatDifferAreTold_data() {
        QTest::addColumn<QByteArray>("stored"); // replaces the saved reach, "" keeps it
        QTest::addColumn<bool>("told");
        QTest::newRow("reach stored otherwise") << QByteArray("\"reach_ft\": \"999\"") << true;
        QTest::newRow("as computed now") << QByteArray() << false;
    }
    void storedResultsThatDifferAreTold() {
        QFETCH(QByteArray, stored);
        QFETCH(bool, told);
        boxes->capture([&] {
            enterCase(w());
            compute(w());
        });
        const QString reach = field(w(), "lineEdit_reachLength");
        const QString path = dir->filePath("stale.solmet");
        QVERIFY(window->saveCase(path));
        QByteArray bytes = contents(path);
        if (!stored.isEmpty()) {
            bytes.replace("\"reach_ft\": \"" + reach.toUtf8() + "\"", stored);
            bytes.replace("\"program\": \"" + program.toUtf8() + "\"",
                          "\"program\": \"SOLMET 0.9\"");
        }
        writeFile(path, bytes);

        auto opened = freshWindow();
        QVERIFY(boxes->capture([&] { QVERIFY(opened->openCase(path)); }).isEmpty());
        const QString status = opened->statusBar()->currentMessage();
        auto* note = opened->resultsPanel()->findChild<QLabel*>("label_storedResults");
        if (!told) {
            QVERIFY2(!status.contains("stored"), qPrintable(status));
            QCOMPARE(note->text(), QString());
            QVERIFY(opened->reportContent().stored.isEmpty());
            return;
        }
        for (const QString& said : {status, note->text()}) {
            QVERIFY2(said.contains("The results stored in this case (computed by SOLMET 0.9) "
                                   "differed"),
                     qPrintable(said));
            QVERIFY2(said.contains("stored 999, now " + reach), qPrintable(said));
            QVERIFY2(said.contains("Recomputed with " + program), qPrintable(said));
        }
        QVERIFY(note->isVisibleTo(opened->resultsPanel()));
        const QString pdf = dir->filePath("stale.pdf");
        QVERIFY(
            solmet::app::write_report_pdf(opened->reportContent(), pdf, QPageSize(QPageSize::A4))
                .isEmpty());
        const QString text = pdfText(pdf);
        for (const QString& expected : {QString("Results stored in the case"),
                                        QString("Stored results computed by SOLMET 0.9"),
                                        "Recomputed with " + program, "stored 999, now " + reach})
            QVERIFY2(text.contains(expected), qPrintable(expected + " not in " + text.left(1500)));
        // An edit makes the results the user's own: the note goes with them.
        typeAll(opened.get(), {"lineEdit_streamDepth=2"});
        QCOMPARE(note->text(), QString());
        QVERIFY(!opened->statusBar()->currentMessage().contains("stored"));
        opened->setWindowModified(false);
        opened.reset();
    }

    // A file the parser refused: plain words in the box, the parser's account
    // (its bytes escaped) behind Details for whoever mends the file.
    void fileErrorDetails_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("details"); // empty: no Details part
        QTest::newRow("damaged") << QByteArray("{\"format\": \"solmet-case\",\n\"version\": 1,}")
                                 << "The file is damaged at line 2"
                                 << "parse error at line 2";
        QTest::newRow("binary") << QByteArray("\xff\xfe\x00{\x01", 5)
                                << "It is not a SOLMET case file: it holds binary data"
                                << "\\xff";
        QTest::newRow("newer version, already plain")
            << QByteArray("{\"format\": \"solmet-case\", \"version\": 7}")
            << "written by a newer SOLMET"
            << "";
    }
    void fileErrorDetails() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(QString, details);
        const QString path = dir->filePath("bad.solmet");
        writeFile(path, bytes);
        const auto seen = boxes->capture([&] { QVERIFY(!window->openCase(path)); });
        QCOMPARE(seen.size(), 1);
        QVERIFY2(seen[0].text.contains(text), qPrintable(seen[0].text));
        QVERIFY2(!seen[0].text.contains("json.exception"), qPrintable(seen[0].text));
        if (details.isEmpty()) {
            QCOMPARE(seen[0].details, QString());
        } else {
            QVERIFY2(seen[0].details.contains(details), qPrintable(seen[0].details));
            QVERIFY(!seen[0].details.contains(QChar(0xfffd)));
        }
    }

    // Unsaved changes before close, New and Open: Save writes them and goes
    // on, Discard goes on without them, Cancel keeps everything.
    void unsavedChangesPrompt_data() {
        QTest::addColumn<QString>("act"); // close, new, open
        QTest::addColumn<int>("button");
        for (const char* act : {"close", "new", "open"}) {
            QTest::addRow("%s, save", act) << act << int(QMessageBox::Save);
            QTest::addRow("%s, discard", act) << act << int(QMessageBox::Discard);
            QTest::addRow("%s, cancel", act) << act << int(QMessageBox::Cancel);
        }
    }
    void unsavedChangesPrompt() {
        QFETCH(QString, act);
        QFETCH(int, button);
        // Another case to open.
        {
            auto other = freshWindow();
            choose(other.get(), "comboBox_shape", "Circle");
            typeAll(other.get(), {"lineEdit_circleRadius=99"});
            QVERIFY(other->saveCase(dir->filePath("other.solmet")));
            other->setWindowModified(false);
        }
        boxes->capture([&] {
            enterCase(w());
            typeAll(w(), {"lineEdit_meanAnnualFlow=40"});
        });
        const QString path = dir->filePath("mine.solmet");
        QVERIFY(window->saveCase(path));
        const QByteArray saved = contents(path);
        QVERIFY(saved.contains("\"mean_annual_flow_cfs\": \"40\""));
        typeAll(w(), {"lineEdit_streamWidth=77"});
        QVERIFY(window->isWindowModified());
        const auto before = snapshot(w());

        const auto seen = boxes->capture(
            [&] {
                if (act == "close") window->close();
                if (act == "new") action(w(), "actionNew")->trigger();
                if (act == "open") action(w(), "actionOpen")->trigger();
            },
            answer(QMessageBox::StandardButton(button), dir->filePath("other.solmet")));
        QVERIFY(!seen.isEmpty());
        QCOMPARE(seen[0].title, QString("Unsaved Changes"));
        QVERIFY2(seen[0].text.contains("mine.solmet"), qPrintable(seen[0].text));
        QCOMPARE(seen[0].buttons, 3);
        QCOMPARE(seen.size(), act == "open" && button != QMessageBox::Cancel ? 2 : 1);

        const bool went_on = button != QMessageBox::Cancel;
        const QByteArray now = contents(path);
        QCOMPARE(now.contains("\"width_ft\": \"77\""), button == QMessageBox::Save);
        if (button != QMessageBox::Save) QCOMPARE(now, saved);
        if (act == "close") QCOMPARE(window->isVisible(), !went_on);
        if (!went_on) {
            QCOMPARE(snapshot(w()), before);
            QVERIFY(window->isWindowModified());
            QCOMPARE(window->casePath(), QFileInfo(path).absoluteFilePath());
        } else if (act == "new") {
            QCOMPARE(field(w(), "lineEdit_streamWidth"), QString());
            QCOMPARE(field(w(), "lineEdit_meanAnnualFlow"), QString());
            QCOMPARE(combo(w(), "comboBox_shape")->currentIndex(), 0);
            QCOMPARE(combo(w(), "comboBox_product")->currentIndex(), 0);
            QCOMPARE(field(w(), "lineEdit_mixRatio"), QString());
            QCOMPARE(window->casePath(), QString());
            QCOMPARE(window->windowTitle(), QString("Untitled[*] - BRAVIK SOLMET"));
        } else if (act == "open") {
            QCOMPARE(field(w(), "lineEdit_circleRadius"), QString("99"));
            QCOMPARE(field(w(), "lineEdit_streamWidth"), QString());
            QCOMPARE(field(w(), "lineEdit_meanAnnualFlow"), QString());
            QVERIFY(window->casePath().endsWith("other.solmet"));
        }
        if (went_on && act != "close") QVERIFY(!window->isWindowModified());
    }

    // A save that cannot be written says why and leaves what is at the path,
    // and the case stays unsaved.
    void failedSaveKeepsTheOldFile() {
        boxes->capture([&] { enterCase(w()); });
        const QString folder = dir->filePath("taken.solmet");
        QVERIFY(QDir(dir->path()).mkdir("taken.solmet"));
        writeFile(folder + "/inside.txt", "kept");
        const auto seen = boxes->capture([&] { QVERIFY(!window->saveCase(folder)); });
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].title, QString("Error"));
        QVERIFY2(seen[0].text.contains("taken.solmet"), qPrintable(seen[0].text));
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(contents(folder + "/inside.txt"), QByteArray("kept"));
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList());
        QVERIFY(window->isWindowModified());
        QCOMPARE(window->casePath(), QString());
    }

    // A case the command line calls incomplete opens as the partial form,
    // without a box, and saves again as it was.
    void incompleteCaseOpensAsThePartialForm() {
        const QString path = dir->filePath("partial.solmet");
        writeFile(path, "{\"format\": \"solmet-case\", \"version\": 1, \"inputs\": "
                        "{\"shape\": \"circle\", \"radius_ft\": \"12\", \"depth_ft\": \"1\"}}");
        const auto seen = boxes->capture([&] { QVERIFY(window->openCase(path)); });
        QCOMPARE(seen.size(), 0);
        QCOMPARE(combo(w(), "comboBox_shape")->currentText(), QString("Circle"));
        QCOMPARE(field(w(), "lineEdit_circleRadius"), QString("12"));
        QCOMPARE(field(w(), "lineEdit_streamDepth"), QString("1"));
        QCOMPARE(field(w(), "lineEdit_load"), QString());
    }

    // Save and Export write only onto a regular file or a new name: a named
    // pipe is refused with what it is, and left a pipe; the report is never
    // written over its own case.
    void writingRefusesWhatIsNotARegularFile() {
        boxes->capture([&] {
            enterCase(w());
            compute(w()); // a report needs results
        });
        const QString fifo = dir->filePath("pipe.solmet");
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        auto seen = boxes->capture([&] { QVERIFY(!window->saveCase(fifo)); });
        QCOMPARE(seen.size(), 1);
        QVERIFY2(seen[0].text.endsWith("it is a named pipe, not a regular file"),
                 qPrintable(seen[0].text));
        QVERIFY(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());

        const QString path = dir->filePath("case.solmet");
        QVERIFY(window->saveCase(path));
        const QByteArray saved = contents(path);
        // The file dialog names the case, as a user picking it and saying
        // yes to its replacement would (the dialog is done at once, before
        // the watcher closes it); then the refusal.
        const auto pick_case = [&](const SeenBox& box) {
            if (auto* dialog = qobject_cast<QFileDialog*>(box.widget.data())) {
                dialog->selectFile(path);
                QMetaObject::invokeMethod(dialog, "done", Qt::DirectConnection,
                                          Q_ARG(int, QDialog::Accepted));
            }
        };
        seen = boxes->capture([&] { action(w(), "actionExportReport")->trigger(); }, pick_case);
        QVERIFY2(!seen.isEmpty(), qPrintable(describe(seen)));
        QVERIFY2(seen.last().text.endsWith("it is " + path +
                                           " itself, the file being read, which it would replace"),
                 qPrintable(describe(seen)));
        QCOMPARE(contents(path), saved);
    }

    // The incident texts are limited where they are typed, so that whatever
    // is saved opens again; the limit is in the message.
    void incidentTextsAreLimited() {
        const auto fill = [](QWidget* d, int notes) {
            d->findChild<QLineEdit*>("lineEdit_incidentName")->setText(QString(500, '"'));
            d->findChild<QPlainTextEdit*>("plainTextEdit_incidentNotes")
                ->setPlainText(QString(notes, '"'));
        };
        QString refusal;
        boxes->capture([&] { action(w(), "actionIncidentDetails")->trigger(); },
                       [&](const SeenBox& box) {
                           fill(box.widget, 20001);
                           QMetaObject::invokeMethod(box.widget, "accept");
                           auto* problem = box.widget->findChild<QLabel*>("label_incidentProblem");
                           refusal = problem->isVisible() ? problem->text() : QString();
                           QMetaObject::invokeMethod(box.widget, "reject");
                       });
        QCOMPARE(refusal, QString("Notes: 20001 characters, more than the 20000 a case keeps."));
        QVERIFY(window->incident().notes.empty());

        boxes->capture([&] { action(w(), "actionIncidentDetails")->trigger(); },
                       [&](const SeenBox& box) {
                           fill(box.widget, 20000);
                           QMetaObject::invokeMethod(box.widget, "accept");
                       });
        QCOMPARE(window->incident().notes.size(), std::size_t(20000));
        const QString path = dir->filePath("full.solmet");
        QVERIFY(window->saveCase(path));
        auto opened = freshWindow();
        QVERIFY(opened->openCase(path));
        QVERIFY(opened->incident() == window->incident());
        opened.reset();
    }

    // A file name may hold anything: the box shows its controls, and the
    // bidirectional ones that would turn the message around, as escapes.
    void boxesShowControlsAsEscapes() {
        const QString path = dir->filePath(QString::fromUtf8("x\u202Eelcric\tname.solmet"));
        const auto seen = boxes->capture([&] { QVERIFY(!window->openCase(path)); });
        QCOMPARE(seen.size(), 1);
        QVERIFY2(seen[0].text.contains("x\\u202Eelcric\\tname.solmet"), qPrintable(seen[0].text));
        QVERIFY(!seen[0].text.contains(QChar(0x202E)));
        QVERIFY(seen[0].text.contains("\n\n")); // the message's own lines stay lines

        // A typed field text echoed by a refusal, alike.
        const auto refused = boxes->capture([&] {
            enterCase(w());
            typeText(w(), "lineEdit_applicationRate", QString::fromUtf8("6\u202E1"));
            click(w(), "pushButton_computeLoad");
        });
        QCOMPARE(refused.size(), 1);
        QVERIFY2(refused[0].text.endsWith("is not a number: \"6\\u202E1\""),
                 qPrintable(refused[0].text));
    }

    // Save As through its dialog: the default suffix, the title, the recent list.
    void saveAsAddsSuffixAndTitle() {
        QCOMPARE(window->windowTitle(), QString("Untitled[*] - BRAVIK SOLMET"));
        QVERIFY(!window->isWindowModified());
        boxes->capture([&] { enterCase(w()); });
        QVERIFY(window->isWindowModified());
        const auto seen = boxes->capture([&] { action(w(), "actionSave")->trigger(); },
                                         answer(QMessageBox::Ok, dir->filePath("plain")));
        QCOMPARE(seen.size(), 1);
        QVERIFY(QFileInfo(dir->filePath("plain.solmet")).isFile());
        QCOMPARE(window->windowTitle(), QString("plain.solmet[*] - BRAVIK SOLMET"));
        QVERIFY(!window->isWindowModified());
        QCOMPARE(action(w(), "actionSave")->shortcut(), QKeySequence(QKeySequence::Save));

        // Any edit marks the case again; Save writes to its file without asking.
        boxes->capture([&] { choose(w(), "comboBox_product", "Phos-Chek MVP-F"); });
        QVERIFY(window->isWindowModified());
        QVERIFY(boxes->capture([&] { action(w(), "actionSave")->trigger(); }).isEmpty());
        QVERIFY(contents(dir->filePath("plain.solmet")).contains("Phos-Chek MVP-F\""));

        // The recent list names the file, and forgets it once it is gone.
        auto* recent = w()->findChild<QMenu*>("menuRecent");
        emit recent->aboutToShow();
        QVERIFY(!recent->actions().isEmpty());
        QCOMPARE(recent->actions().first()->data().toString(),
                 QFileInfo(dir->filePath("plain.solmet")).absoluteFilePath());
        QFile::remove(dir->filePath("plain.solmet"));
        emit recent->aboutToShow();
        for (QAction* a : recent->actions())
            QVERIFY(a->data().toString() !=
                    QFileInfo(dir->filePath("plain.solmet")).absoluteFilePath());
    }

    // The recent list keeps the eight cases saved or opened last, newest first.
    void recentListKeepsEight() {
        for (int i = 0; i < 10; ++i)
            QVERIFY(window->saveCase(dir->filePath(QStringLiteral("case%1.solmet").arg(i))));
        QVERIFY(window->openCase(dir->filePath("case3.solmet")));
        auto* recent = w()->findChild<QMenu*>("menuRecent");
        emit recent->aboutToShow();
        QStringList names;
        for (QAction* a : recent->actions())
            names << QFileInfo(a->data().toString()).fileName();
        QCOMPARE(names,
                 QStringList({"case3.solmet", "case9.solmet", "case8.solmet", "case7.solmet",
                              "case6.solmet", "case5.solmet", "case4.solmet", "case2.solmet"}));
    }

    // Copy Results: one "label, value, unit" row per input and result.
    void copyResults() {
        boxes->capture([&] {
            enterCase(w());
            typeAll(w(), {"lineEdit_meanAnnualFlow=40"});
            compute(w());
        });
        QVERIFY(!field(w(), "lineEdit_reachLength").isEmpty());
        action(w(), "actionCopyResults")->trigger();
        QCOMPARE(action(w(), "actionCopyResults")->shortcut(), QKeySequence("Ctrl+Shift+C"));
        const QString text = QApplication::clipboard()->text();
        const QStringList lines = text.split('\n', Qt::SkipEmptyParts);
        for (const QString& line : lines)
            QCOMPARE(line.count('\t'), 2);
        for (const QString& expected :
             {QString("Errant drop shape\tRectangle\t"), QString("Length\t30\tfeet"),
              QString("Product\tPhos-Chek MVP-Fx\t"),
              QString("Application Rate\t6\tgallons per 100 square feet"),
              QString("Stream Width\t10\tfeet"), QString("Slope\t0.5\tpercent"),
              QString("Mean Annual Discharge\t40\tcfs"),
              QString("Toxicity Value*\t202.4\tmg / L"), QString("Area\t300.0\tsquare feet"),
              "Affected reach length\t" + field(w(), "lineEdit_reachLength") + "\tfeet",
              "Maximum exposure time over toxicity value\t" + field(w(), "lineEdit_exposureTime") +
                  "\thours",
              // The field-data estimate beside the model's reach, as the panel shows
              // it; its source, in the label's parentheses, in the third column.
              "Field-data estimate\t" +
                  window->resultsPanel()->findChild<QLabel*>("label_fieldEstimate")->text() +
                  "\tJobson 1996",
              // The footnote the star of "Toxicity Value*" refers to.
              QString("*\tThe toxicity value comes from the chosen product's catalogue entry.\t")})
            QVERIFY2(lines.contains(expected), qPrintable(expected + " in\n" + text));
    }

    // The field-data estimate the panel shows beside the model's reach is the
    // one `solmet-cli run --field-check` writes for the same inputs: the same
    // miles, the same longer reach and factor, extrapolated alike; on both
    // worked examples and a wide river, where the field relation reaches far
    // beyond the model.
    void fieldEstimateAsTheCommandLine_data() {
        QTest::addColumn<QString>("product");
        QTest::addColumn<QStringList>("inputs"); // rectangle, rate, stream
        QTest::addColumn<QString>("line");       // the panel's, before its limits
        QTest::addColumn<QString>("meanFlow");   // mean annual discharge typed, cfs
        QTest::newRow("worked example 1")
            << "Phos-Chek G75-F - Historic" << QStringList{"30", "10", "5.95", "10", "1", "1"}
            << "0.203 mi; the model's reach is 0.0533 mi; the field-data reach is 3.8 times as "
               "long"
            << "";
        QTest::newRow("worked example 1, 20 cfs a year on average")
            << "Phos-Chek G75-F - Historic" << QStringList{"30", "10", "5.95", "10", "1", "1"}
            << "0.145 mi; the model's reach is 0.0533 mi; the field-data reach is 2.7 times as long"
            << "20";
        QTest::newRow("worked example 2")
            << "Phos-Chek LC-95A-F" << QStringList{"100", "50", "10.47", "4", "1", "1"}
            << "20.7 mi; the model's reach is 48.5 mi; the model's reach is 2.3 times as long"
            << "";
        QTest::newRow("wide river, 2000 lb")
            << "Phos-Chek LC-95A-F" << QStringList{"100", "50", "20.94", "300", "10", "3"}
            << "0.420 mi; the model's reach is 0.0325 mi; the field-data reach is 13 times as long"
            << "";
    }
    void fieldEstimateAsTheCommandLine() {
        QFETCH(QString, product);
        QFETCH(QStringList, inputs);
        QFETCH(QString, line);
        QFETCH(QString, meanFlow);
        if (cli_program.isEmpty()) QSKIP("solmet-cli is not built");
        const char* names[] = {"lineEdit_rectangleLength", "lineEdit_rectangleWidth",
                               "lineEdit_applicationRate", "lineEdit_streamWidth",
                               "lineEdit_streamDepth",     "lineEdit_streamVelocity"};
        const auto seen = boxes->capture([&] {
            choose(w(), "comboBox_shape", "Rectangle");
            choose(w(), "comboBox_product", product);
            for (int i = 0; i < 6; ++i)
                typeText(w(), names[i], inputs[i]);
            typeText(w(), "lineEdit_meanAnnualFlow", meanFlow);
            compute(w());
        });
        for (const SeenBox& box : seen) // only a historic product's warning
            QVERIFY2(box.text.contains("historic"), qPrintable(box.text));
        const QString panel =
            window->resultsPanel()->findChild<QLabel*>("label_fieldEstimate")->text();
        QVERIFY2(panel.startsWith(line + " ("), qPrintable(panel));
        // Which form of the relation: a stream of 10 cfs over 20 a year is at
        // Q/Qa 0.5.
        const QString relation = meanFlow.isEmpty() ? "fitted without Q/Qa" : "with Q/Qa 0.500";
        QVERIFY2(panel.contains(relation), qPrintable(panel));
        // The points table's field-data columns name the same form.
        QCOMPARE(window->resultsPanel()->findChild<QCheckBox*>("checkBox_fieldData")->text(),
                 "Field data (" + relation + ")");

        QStringList args{"run",        "--shape", "rectangle",     "--product", product,
                         "--rate",     inputs[2], "--drop-length", inputs[0],   "--drop-width",
                         inputs[1],    "--width", inputs[3],       "--depth",   inputs[4],
                         "--velocity", inputs[5], "--field-check"};
        if (!meanFlow.isEmpty()) args << "--mean-annual-flow" << meanFlow;
        QProcess cli;
        cli.start(cli_program, args);
        QVERIFY(cli.waitForFinished(120000));
        QCOMPARE(cli.exitCode(), 0);
        const QString said = QString::fromUtf8(cli.readAllStandardOutput());
        const QString head = meanFlow.isEmpty()
                                 ? "field-data estimate (Jobson 1996, fit without Q/Qa): "
                                 : "field-data estimate (Jobson 1996, Eq. 7): ";
        const int at = said.indexOf(head);
        QVERIFY2(at >= 0, qPrintable(said));
        const QString cli_line = said.mid(at + head.size()).section('\n', 0, 0);
        QCOMPARE(cli_line.section(" (", 0, 0), line);
        QCOMPARE(cli_line.contains("extrapolated beyond the tracer data"),
                 panel.contains("extrapolated beyond the tracer data"));
    }

    void labelAndUnit_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("unit");
        QTest::newRow("unit") << "Stream Width (feet)"
                              << "Stream Width"
                              << "feet";
        QTest::newRow("footnote mark") << "Toxicity Value (mg / L)*"
                                       << "Toxicity Value*"
                                       << "mg / L";
        QTest::newRow("last parentheses") << "Axis (R2) length (feet)"
                                          << "Axis (R2) length"
                                          << "feet";
        QTest::newRow("none") << "Errant drop shape"
                              << "Errant drop shape"
                              << "";
    }
    void labelAndUnit() {
        QFETCH(QString, label);
        QFETCH(QString, name);
        QFETCH(QString, unit);
        const auto [n, u] = solmet::app::label_and_unit(label);
        QCOMPARE(n, name);
        QCOMPARE(u, unit);
        // A tab or line break typed into a value stays within its cell.
        QCOMPARE(solmet::app::tab_separated({{label, "a\tb\nc"}}),
                 name + "\ta b c\t" + unit + "\n");
    }

    // Export Report: a PDF holding the program and version, the incident,
    // the inputs, the results, the panel's figures and the point of interest.
    void exportReport() {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QFAIL("pdftotext (poppler-utils) is needed to read the report");
        boxes->capture([&] {
            enterCase(w());
            compute(w());
        });
        const sample::Stream stream;
        window->showProfile(sample::figures(stream), sample::profile(stream), [stream](double x) {
            return PointHistory(sample::history(stream, x));
        });
        window->resultsPanel()->setPoint(2000);
        const QString path = dir->filePath("report.pdf");
        const auto seen = boxes->capture([&] { action(w(), "actionExportReport")->trigger(); },
                                         answer(QMessageBox::Ok, dir->filePath("report")));
        QCOMPARE(seen.size(), 1);
        const QString text = pdfText(path);
        QVERIFY2(!text.isEmpty(), "no PDF text");
        for (const QString& expected :
             {program, QString("Stream Width (feet)"), QString("Phos-Chek MVP-Fx"),
              QString("Area (square feet)"), field(w(), "lineEdit_load"),
              field(w(), "lineEdit_reachLength"), QString("Affected reach"),
              QString("Arrival above the toxicity value"),
              QString("Peak concentration along the stream"),
              QString("Concentration over time 2000 ft downstream"), QString("Disclaimer"),
              QString("Assumptions"), QDate::currentDate().toString(Qt::ISODate)})
            QVERIFY2(text.contains(expected), qPrintable(expected + " not in " + text.left(2000)));
        // The plots, drawn at print resolution, make the file far larger than text.
        QVERIFY(QFileInfo(path).size() > 50 * 1024);
    }

    // `solmet-cli report` writes the document the window's Export Report
    // writes of the same case (one builder, two callers): every row, caption,
    // figure's text, point of interest, range and page mark the same, apart
    // from the time each was made. The case has an incident, a point of
    // interest and a range, saved and exported by the window.
    void commandLineReportIsTheWindows() {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QFAIL("pdftotext (poppler-utils) is needed to read the report");
        if (cli_program.isEmpty()) QSKIP("solmet-cli is not built");
        boxes->capture([&] {
            enterCase(w());
            compute(w());
        });
        boxes->capture([&] { action(w(), "actionIncidentDetails")->trigger(); },
                       [](const SeenBox& box) {
                           box.widget->findChild<QLineEdit*>("lineEdit_incidentName")
                               ->setText("Cedar <b>Creek</b> & Fire");
                           QMetaObject::invokeMethod(box.widget, "accept");
                       });
        typeText(w(), "lineEdit_pointOfInterest", "150");
        QTest::keyClick(edit(w(), "lineEdit_pointOfInterest"), Qt::Key_Return);
        // Points of interest: the range reads them in each sample, and both
        // reports print the same table.
        window->resultsPanel()->setPoints({{"Intake", "100"}, {"Hatchery", "0.1 mi"}});
        runWidthRange("20");
        if (QTest::currentTestFailed()) return;
        QVERIFY(window->resultsPanel()->hasRange());
        const QString kase = dir->filePath("ridge.solmet");
        QVERIFY(window->saveCase(kase));

        const QString by_window = dir->filePath("window.pdf");
        QCOMPARE(boxes
                     ->capture([&] { action(w(), "actionExportReport")->trigger(); },
                               answer(QMessageBox::Ok, by_window))
                     .size(),
                 1);
        // The window ran the range: the command line is asked to run it too.
        const QString by_cli = dir->filePath("cli.pdf");
        const auto cli_report = [&](const QStringList& options, const QString& pdf) {
            QProcess cli;
            cli.start(cli_program, QStringList{"report", kase, "-o", pdf} + options);
            QVERIFY(cli.waitForFinished(120000));
            QVERIFY2(cli.exitStatus() == QProcess::NormalExit && cli.exitCode() == 0,
                     cli.readAllStandardError().constData());
        };
        cli_report({"--range"}, by_cli);
        if (QTest::currentTestFailed()) return;

        // The date and time of the report, on its first page and in every
        // header, are the one thing that may differ.
        const auto undated = [](const QString& path) {
            return pdfText(path).replace(
                QRegularExpression("\\d{4}-\\d{2}-\\d{2}( \\d{2}:\\d{2}:\\d{2})?"), "DATE");
        };
        const QString window_text = undated(by_window);
        const QString cli_text = undated(by_cli);
        for (const QString& expected :
             {QString("ridge.solmet \u2014 Cedar <b>Creek</b> & Fire DATE"),
              QString("Arrival above the toxicity value"), QString("Uncertainty range"),
              QString("Points of interest"), QString("Intake 100"), QString("Hatchery 0.1 mi"),
              QString("Over the uncertainty range's samples:"),
              QString("Concentration over time 150 ft downstream"),
              QString("Toxicity Value (mg / L)*"), QString(solmet::app::toxicity_note_text),
              QString(solmet::app::toxicity_basis_text), QString("page 1 of "),
              QString("Field-data estimate")})
            QVERIFY2(window_text.contains(expected),
                     qPrintable(expected + " not in " + window_text));
        QCOMPARE(cli_text, window_text);

        // Reopened, the case holds the range's settings but no range: neither
        // the window nor the command line runs it unprompted, and both
        // reports say that it was not recomputed.
        const auto reopened = boxes->capture([&] { QVERIFY(window->openCase(kase)); });
        QVERIFY2(reopened.isEmpty(), qPrintable(describe(reopened)));
        QVERIFY(!window->resultsPanel()->hasRange());
        const QString reopened_window = dir->filePath("reopened-window.pdf");
        QCOMPARE(boxes
                     ->capture([&] { action(w(), "actionExportReport")->trigger(); },
                               answer(QMessageBox::Ok, reopened_window))
                     .size(),
                 1);
        const QString reopened_cli = dir->filePath("reopened-cli.pdf");
        cli_report({}, reopened_cli);
        if (QTest::currentTestFailed()) return;
        const QString reopened_text = undated(reopened_window);
        QVERIFY2(reopened_text.contains("the stored range was not recomputed for this report"),
                 qPrintable(reopened_text));
        QVERIFY(!reopened_text.contains("Over the uncertainty range's samples:"));
        QCOMPARE(undated(reopened_cli), reopened_text);
    }

    // Print… sends the report's pages to the printer chosen in the print
    // dialog; here the dialog's own print-to-file.
    void printThroughTheDialog() {
        boxes->capture([&] {
            enterCase(w());
            compute(w());
        });
        const QString path = dir->filePath("printed.pdf");
        const auto seen = boxes->capture([&] { action(w(), "actionPrint")->trigger(); },
                                         [&](const SeenBox& box) {
                                             auto* name =
                                                 box.widget->findChild<QLineEdit*>("filename");
                                             if (name) name->setText(path);
                                             QMetaObject::invokeMethod(box.widget, "accept");
                                         });
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].className, QString("QPrintDialog"));
        QCOMPARE(action(w(), "actionPrint")->shortcut(), QKeySequence(QKeySequence::Print));
        const QString text = pdfText(path);
        QVERIFY2(text.contains(program) && text.contains("Stream Width (feet)"),
                 qPrintable(text.left(1000)));
    }

    // What `solmet` makes of its command line: the window with or without a
    // case, or only its help or version, or a mistake.
    void readCommandLine_data() {
        using Kind = solmet::app::StartRequest::Kind;
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("says");
        QTest::newRow("none") << QStringList{"solmet"} << int(Kind::Window) << ""
                              << "";
        QTest::newRow("a case") << QStringList{"solmet", "a b.solmet"} << int(Kind::Window)
                                << "a b.solmet"
                                << "";
        QTest::newRow("after --") << QStringList{"solmet", "--", "-odd.solmet"} << int(Kind::Window)
                                  << "-odd.solmet"
                                  << "";
        QTest::newRow("help") << QStringList{"solmet", "--help"} << int(Kind::Help) << ""
                              << "[CASE]";
        QTest::newRow("help beside a case")
            << QStringList{"solmet", "c.solmet", "-h"} << int(Kind::Help) << ""
            << "--version";
        QTest::newRow("version") << QStringList{"solmet", "-v"} << int(Kind::Version) << ""
                                 << "solmet (SOLMET) " SOLMET_VERSION "\nCopyright (c) ";
        QTest::newRow("unknown option")
            << QStringList{"solmet", "--bogus"} << int(Kind::Mistake) << ""
            << "bogus";
        QTest::newRow("two cases")
            << QStringList{"solmet", "a.solmet", "b.solmet"} << int(Kind::Mistake) << ""
            << "one case file at a time";
    }
    void readCommandLine() {
        QFETCH(QStringList, arguments);
        QFETCH(int, kind);
        QFETCH(QString, path);
        QFETCH(QString, says);
        const solmet::app::StartRequest request = solmet::app::read_command_line(arguments);
        QCOMPARE(int(request.kind), kind);
        QCOMPARE(request.case_path, path);
        QVERIFY2(request.text.contains(says), qPrintable(request.text));
    }

    // Qt's own options are left for QApplication, the rest judged by
    // read_command_line; nothing after "--" is Qt's.
    void withoutQtOptions_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("platform and style")
            << QStringList{"solmet", "-platform", "offscreen", "--style=fusion", "c.solmet"}
            << QStringList{"solmet", "c.solmet"};
        QTest::newRow("flag and valued, two dashes")
            << QStringList{"solmet", "--reverse", "--stylesheet", "s.qss", "--bogus"}
            << QStringList{"solmet", "--bogus"};
        QTest::newRow("after --") << QStringList{"solmet", "--", "-style", "x"}
                                  << QStringList{"solmet", "--", "-style", "x"};
        QTest::newRow("ours kept")
            << QStringList{"solmet", "-v", "-"} << QStringList{"solmet", "-v", "-"};
    }
    void withoutQtOptions() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, kept);
        QCOMPARE(solmet::app::without_qt_options(arguments), kept);
    }

    // --help and --version answer from a terminal without a display (they
    // once opened the window, or failed for want of one); a mistaken option
    // stops with status 2 before any window.
    void programAnswersBeforeAnyWindow_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("help, no display") << "--help"
                                          << "xcb" << 0 << "Usage: "
                                          << "";
        QTest::newRow("version, no display") << "--version"
                                             << "xcb" << 0 << "solmet (SOLMET) " SOLMET_VERSION "\n"
                                             << "";
        QTest::newRow("bogus") << "--bogus"
                               << "offscreen" << 2 << ""
                               << "solmet: Unknown option 'bogus'.";
        // Refused before the window's platform starts: without a display Qt
        // would abort (status 134) before the option was read.
        QTest::newRow("bogus, no display") << "--bogus"
                                           << "xcb" << 2 << ""
                                           << "solmet: Unknown option 'bogus'.";
    }
    void programAnswersBeforeAnyWindow() {
        QFETCH(QString, option);
        QFETCH(QString, platform);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.insert("QT_QPA_PLATFORM", platform);
        program.setProcessEnvironment(env);
        program.start(SOLMET_PROGRAM, {option});
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), status);
        const QString said = QString::fromLocal8Bit(program.readAllStandardOutput());
        const QString complained = QString::fromLocal8Bit(program.readAllStandardError());
        QVERIFY2(out.isEmpty() ? said.isEmpty() : said.startsWith(out), qPrintable(said));
        QVERIFY2(err.isEmpty() ? complained.isEmpty() : complained.contains(err),
                 qPrintable(complained));
    }

    // `solmet case.solmet` opens the case once the event loop runs.
    void opensTheCaseOnTheCommandLine() {
        boxes->capture([&] { enterCase(w()); });
        const QString path = dir->filePath("cli.solmet");
        QVERIFY(window->saveCase(path));
        auto started = freshWindow();
        solmet::app::open_case_argument(*started, {"solmet", path});
        QCOMPARE(field(started.get(), "lineEdit_streamWidth"), QString()); // not yet
        QTRY_COMPARE(field(started.get(), "lineEdit_streamWidth"), QString("10"));
        QCOMPARE(started->windowTitle(), QString("cli.solmet[*] - BRAVIK SOLMET"));
        started.reset();
    }
};

QTEST_MAIN(CaseWindowTest)
#include "test_case_window.moc"
