// The File and Edit menus: the case of one misapplication kept in a file,
// the printable report, the printer and the clipboard. A case holds the
// inputs exactly as typed and the results as shown; opening one types it into
// the form through the form's own handlers and computes its results again.

#include "AppWindow.hpp"

#include "clock_time.hpp"

#include "HistoryPlot.hpp"
#include "IncidentDialog.hpp"
#include "ProfilePlot.hpp"
#include "case_file_message.hpp"
#include "case_form.hpp"
#include "case_lines.hpp"
#include "case_verdict.hpp"
#include "dialog_start.hpp"
#include "file_access.hpp"
#include "info_texts.hpp"
#include "plot_render.hpp"
#include "report_paper.hpp"
#include "solmet_version.hpp"
#include "ui_GUI_layout.h"
#include "visible.hpp"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QSettings>
#include <QSignalBlocker>
#include <QStandardPaths>

namespace {

const char* const recent_key = "recentCases";
const char* const last_folder_key = "lastCaseFolder";
constexpr int max_recent = 8;

QString formText(const char* text) {
    return QCoreApplication::translate("MainWindow", text);
}

QString caseFilter() {
    return QStringLiteral("SOLMET cases (*.solmet);;All files (*)");
}

std::string programVersion() {
    return "SOLMET " SOLMET_VERSION;
}

// A file name or a reason may hold anything: the box shows it as plain text,
// its controls (a bidirectional override in a name included) as visible
// escapes, line by line. A technical account, when there is one, waits
// behind the box's Details.
void plainError(QWidget* parent, const QString& text, const QString& details = {}) {
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = QString::fromStdString(solmet::text::visible_utf8(line.toStdString()));
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Error"), lines.join(QLatin1Char('\n')),
                    QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    if (!details.isEmpty()) box.setDetailedText(details);
    box.exec();
}

// Sets `flag` for the life of the guard: the form is filled by the program.
class Filling {
  public:
    explicit Filling(bool& flag) : flag(flag), before(flag) { flag = true; }
    ~Filling() { flag = before; }
    Filling(const Filling&) = delete;
    Filling& operator=(const Filling&) = delete;

  private:
    bool& flag;
    bool before;
};

} // namespace

void AppWindow::buildCaseMenus() {
    program_title = windowTitle();

    auto* file = new QMenu(formText("&File"), menuBar());
    file->setObjectName(QStringLiteral("menuFile"));
    auto* edit = new QMenu(formText("&Edit"), menuBar());
    edit->setObjectName(QStringLiteral("menuEdit"));
    menuBar()->insertMenu(ui->menuInformation->menuAction(), file);
    menuBar()->insertMenu(ui->menuInformation->menuAction(), edit);

    const auto add = [this](QMenu* menu, const char* name, const char* text,
                            const QKeySequence& keys, void (AppWindow::*handler)()) {
        auto* action = new QAction(formText(text), this);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(keys);
        if (handler) connect(action, &QAction::triggered, this, handler);
        menu->addAction(action);
        return action;
    };
    add(file, "actionNew", "&New", QKeySequence::New, &AppWindow::handleNew);
    add(file, "actionOpen", "&Open…", QKeySequence::Open, &AppWindow::handleOpen);
    recent_menu = file->addMenu(formText("Open &Recent"));
    recent_menu->setObjectName(QStringLiteral("menuRecent"));
    connect(recent_menu, &QMenu::aboutToShow, this, &AppWindow::refreshRecentMenu);
    file->addSeparator();
    add(file, "actionSave", "&Save", QKeySequence::Save, &AppWindow::handleSave);
    add(file, "actionSaveAs", "Save &As…", QKeySequence::SaveAs, &AppWindow::handleSaveAs);
    file->addSeparator();
    add(file, "actionExportReport", "&Export Report…", {}, &AppWindow::handleExportReport);
    add(file, "actionPrint", "&Print…", QKeySequence::Print, &AppWindow::handlePrint);
    file->addSeparator();
    QAction* quit = add(file, "actionQuit", "&Quit", QKeySequence::Quit, nullptr);
    quit->setMenuRole(QAction::QuitRole);
    // Through the window's close, which asks about unsaved changes.
    connect(quit, &QAction::triggered, this, &QWidget::close);
    add(edit, "actionIncidentDetails", "&Incident Details…", {}, &AppWindow::handleIncidentDetails);
    add(edit, "actionCopyResults", "&Copy Results", QKeySequence(formText("Ctrl+Shift+C")),
        &AppWindow::handleCopyResults);
    refreshRecentMenu();

    // Every edit of an input by the user changes the case. The handlers that
    // clear stale results are connected before, and run first.
    for (QLineEdit* input :
         {ui->lineEdit_rectangleLength, ui->lineEdit_rectangleWidth, ui->lineEdit_ellipseR1,
          ui->lineEdit_ellipseR2, ui->lineEdit_circleRadius, ui->lineEdit_applicationRate,
          ui->lineEdit_streamWidth, ui->lineEdit_streamDepth, ui->lineEdit_streamVelocity,
          ui->lineEdit_slope, ui->lineEdit_meanAnnualFlow}) {
        connect(input, &QLineEdit::textEdited, this, &AppWindow::markModified);
    }
    const auto index_changed = qOverload<int>(&QComboBox::currentIndexChanged);
    connect(ui->comboBox_shape, index_changed, this, &AppWindow::markModified);
    connect(ui->comboBox_product, index_changed, this, &AppWindow::markModified);
    updateTitle();
}

void AppWindow::markModified() {
    if (!filling_case) setWindowModified(true);
}

void AppWindow::updateTitle() {
    const QString name =
        case_path.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(case_path).fileName();
    // "[*]" is where Qt shows the modified mark.
    setWindowTitle(QStringLiteral("%1[*] - %2").arg(name, program_title));
    // The plots are exported beside the case, under its name.
    results_panel->setExportNaming(
        case_path.isEmpty() ? QString() : QFileInfo(case_path).absolutePath(),
        solmet::app::caseBaseName(case_path, QString::fromStdString(case_incident.name)));
}

void AppWindow::resetCase() {
    const Filling filling(filling_case);
    {
        // Back to the placeholders without their handlers: the start state
        // has no mix ratio or toxicity value, and nothing to clear.
        const QSignalBlocker shape(ui->comboBox_shape);
        const QSignalBlocker product(ui->comboBox_product);
        ui->comboBox_shape->setCurrentIndex(0);
        ui->comboBox_product->setCurrentIndex(0);
    }
    for (QLineEdit* field : ui->centralwidget->findChildren<QLineEdit*>())
        field->clear();
    for (QLineEdit* field : shapeFields(current_shape))
        field->setEnabled(false);
    previous_shape = current_shape = ui->comboBox_shape->currentText();
    historic_pending = false;
    results_panel->clear();
    results_panel->clearRange();
    // The point of interest and the range's settings belong to the case set
    // aside.
    results_panel->setPointText({});
    results_panel->setPoints({});
    range_settings.reset();
    stored_results.reset();
    case_incident = {};
    showIncidentClock();
}

solmet::casefile::Case AppWindow::currentCase() const {
    solmet::casefile::Case c =
        solmet::app::collect_case(*ui, products, case_incident, programVersion());
    c.point_ft = results_panel->pointText().toStdString();
    for (const solmet::app::PointsTable::Point& p : results_panel->points())
        c.points.push_back({p.name.toStdString(), p.at.toStdString()});
    c.ranges = range_settings;
    return c;
}

bool AppWindow::maySetCaseAside() {
    if (!isWindowModified()) return true;
    const QString name =
        case_path.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(case_path).fileName();
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Unsaved Changes"),
                    QStringLiteral("The case \"%1\" has changes that are not saved.\n\n"
                                   "Save them?")
                        .arg(name),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    // Alt+D, as Save and Cancel have their keys.
    box.button(QMessageBox::Discard)->setText(QStringLiteral("&Discard"));
    switch (box.exec()) {
    case QMessageBox::Save:
        return case_path.isEmpty() ? saveCaseAs() : saveCase(case_path);
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

void AppWindow::closeEvent(QCloseEvent* event) {
    if (maySetCaseAside()) {
        event->accept();
    } else {
        event->ignore();
    }
}

void AppWindow::handleNew() {
    if (!maySetCaseAside()) return;
    resetCase();
    case_path.clear();
    setWindowModified(false);
    updateTitle();
}

QString AppWindow::dialogStart(const QString& fallback_name, const QString& suffix) const {
    const QSettings settings;
    QString last = settings.value(QLatin1String(last_folder_key)).toString();
    if (!last.isEmpty() && !QFileInfo(last).isDir()) last.clear(); // moved or deleted since
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!QFileInfo(documents).isDir()) documents = QDir::homePath(); // a desktop without one
    const QString folder = solmet::app::startFolder(case_path, last, documents);
    if (fallback_name.isEmpty()) return folder;
    return QDir(folder).filePath(solmet::app::suggestedFileName(
        case_path, QString::fromStdString(case_incident.name), fallback_name, suffix));
}

void AppWindow::rememberFolder(const QString& chosen) {
    QSettings settings;
    settings.setValue(QLatin1String(last_folder_key), QFileInfo(chosen).absolutePath());
}

void AppWindow::handleOpen() {
    if (!maySetCaseAside()) return;
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Open Case"),
                                                      dialogStart({}, {}), caseFilter());
    if (path.isEmpty()) return;
    rememberFolder(path);
    openCase(path);
}

bool AppWindow::openCase(const QString& path) {
    // Read and checked whole before the form is touched: a file that cannot
    // be opened leaves the case on screen as it was.
    const auto refuse = [&](const QString& why, const QString& details = {}) {
        plainError(this,
                   QStringLiteral("Cannot open the case \"%1\".\n\n%2")
                       .arg(QDir::toNativeSeparators(path), why),
                   details);
        return false;
    };
    // The command line's reader and verdict: a pipe or a device is refused
    // without waiting on it, and a case opens here exactly when `solmet-cli
    // open` takes it (an incomplete one as the partial form).
    solmet::casefile::Case c;
    try {
        c = solmet::casefile::read_case_file(QFile::encodeName(path).toStdString());
        std::vector<std::string> names;
        for (std::size_t i = 1; i < products.size(); ++i)
            names.push_back(products[i].name);
        solmet::casefile::judge_case(c, names);
    } catch (const solmet::casefile::CaseFileError& error) {
        // What is wrong with a regular file's content is told from its bytes
        // (not text at all, empty, damaged at a line); anything else (a pipe,
        // a device, a file too large) the reader has already said in plain
        // words.
        QFile file(path);
        const QFileInfo info(path);
        if (!info.isFile() || info.size() > static_cast<qint64>(solmet::casefile::max_bytes) ||
            !file.open(QIODevice::ReadOnly))
            return refuse(QString::fromStdString(error.what()));
        solmet::app::CaseFileRefusal refusal =
            solmet::app::case_file_refusal(error.what(), file.readAll());
        // The parser's own account, where the reader kept one, is the detail.
        if (!error.detail().empty() && !refusal.details.isEmpty())
            refusal.details = solmet::app::printable(error.detail());
        return refuse(refusal.text, refusal.details);
    }

    {
        const Filling filling(filling_case);
        resetCase();
        solmet::app::type_case(*ui, c, products);
        case_incident = c.incident;
        showIncidentClock();
        range_settings = c.ranges;
        // Before Compute Length, which computes the point's history with it.
        results_panel->setPointText(QString::fromStdString(c.point_ft));
        QList<solmet::app::PointsTable::Point> points;
        for (const solmet::casefile::PointOfInterest& p : c.points)
            points.append({QString::fromStdString(p.name), QString::fromStdString(p.at)});
        results_panel->setPoints(points);
        // The results are computed again by this program rather than taken
        // from the file; a refusal or a model error shows as it would for
        // the user's click.
        if (solmet::app::load_inputs_filled(*ui)) ui->pushButton_computeLoad->click();
        if (solmet::app::length_inputs_filled(*ui)) ui->pushButton_computeLength->click();
        // Results the case held that this version computes otherwise are
        // told, not silently replaced.
        const solmet::casefile::Case now = currentCase();
        stored_results = solmet::app::stored_results_differ(c, now.results);
        if (stored_results) {
            const QString note =
                solmet::app::stored_note(*stored_results, QString::fromStdString(programVersion()));
            results_panel->showStoredNote(note);
            // With the model's notes: both go with the results.
            showModelNotes(model_notes.isEmpty() ? note : note + QLatin1Char(' ') + model_notes);
        }
    }
    case_path = QFileInfo(path).absoluteFilePath();
    setWindowModified(false);
    updateTitle();
    rememberRecent(case_path);
    return true;
}

void AppWindow::handleSave() {
    if (case_path.isEmpty()) {
        saveCaseAs();
    } else {
        saveCase(case_path);
    }
}

void AppWindow::handleSaveAs() {
    saveCaseAs();
}

bool AppWindow::saveCaseAs() {
    QFileDialog dialog(this, QStringLiteral("Save Case As"),
                       dialogStart(QStringLiteral("case"), QStringLiteral("solmet")), caseFilter());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("solmet"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    rememberFolder(dialog.selectedFiles().constFirst());
    return saveCase(dialog.selectedFiles().constFirst());
}

bool AppWindow::saveCase(const QString& path) {
    const auto refuse = [&](const QString& why) {
        plainError(this, QStringLiteral("Cannot save the case as \"%1\".\n\n%2")
                             .arg(QDir::toNativeSeparators(path), why));
        return false;
    };
    // Written beside the old file and put in its place only once whole (a
    // failed write leaves the old case as it was), and only onto a regular
    // file or a new name, as the command line's --save writes.
    try {
        const std::string text = solmet::casefile::write_case(currentCase());
        solmet::casefile::write_output(
            solmet::casefile::output_target(QFile::encodeName(path).toStdString()), text);
    } catch (const solmet::casefile::FileError& error) {
        return refuse(QString::fromStdString(error.what()));
    } catch (const solmet::casefile::CaseFileError& error) {
        return refuse(QString::fromStdString(error.what()));
    }
    case_path = QFileInfo(path).absoluteFilePath();
    setWindowModified(false);
    updateTitle();
    rememberRecent(case_path);
    return true;
}

void AppWindow::rememberRecent(const QString& path) {
    QSettings settings;
    QStringList recent = settings.value(QLatin1String(recent_key)).toStringList();
    recent.removeAll(path);
    recent.prepend(path);
    while (recent.size() > max_recent)
        recent.removeLast();
    settings.setValue(QLatin1String(recent_key), recent);
    refreshRecentMenu();
}

void AppWindow::refreshRecentMenu() {
    QSettings settings;
    QStringList recent;
    // A case moved or deleted since is dropped from the list.
    for (const QString& path : settings.value(QLatin1String(recent_key)).toStringList())
        if (QFileInfo(path).isFile() && recent.size() < max_recent && !recent.contains(path))
            recent << path;
    if (recent != settings.value(QLatin1String(recent_key)).toStringList())
        settings.setValue(QLatin1String(recent_key), recent);

    recent_menu->clear();
    for (int i = 0; i < recent.size(); ++i) {
        const QString path = recent[i];
        QAction* action = recent_menu->addAction(
            QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(path).fileName()));
        action->setToolTip(QDir::toNativeSeparators(path));
        action->setData(path);
        connect(action, &QAction::triggered, this, [this, path] {
            if (maySetCaseAside()) openCase(path);
        });
    }
    recent_menu->setEnabled(!recent.isEmpty());
}

void AppWindow::handleIncidentDetails() {
    IncidentDialog dialog(case_incident, this);
    if (dialog.exec() != QDialog::Accepted) return;
    const solmet::casefile::Incident changed = dialog.incident();
    if (changed == case_incident) return;
    case_incident = changed;
    showIncidentClock();
    markModified();
    updateTitle(); // the plots' export names follow the incident
}

void AppWindow::showIncidentClock() {
    const solmet::text::DropTimeReading drop = solmet::text::read_drop_time(case_incident.datetime);
    results_panel->setClock(drop.drop, QString::fromStdString(drop.refusal));
}

solmet::app::ReportContent AppWindow::reportContent() const {
    solmet::app::ReportCase rc;
    rc.kase = currentCase();
    rc.identity =
        case_path.isEmpty() ? QStringLiteral("Untitled case") : QFileInfo(case_path).fileName();
    // Only a calculation whose results the form still shows.
    if (results_panel->hasRun()) rc.trace = shown_trace;
    if (results_panel->hasRange()) rc.range = results_panel->range();
    rc.stored = stored_results;
    return solmet::app::report_content(rc, QString::fromStdString(programVersion()),
                                       QDateTime::currentDateTime());
}

// A report of a form with no results would be pages of blanks: refused, with
// what to do, before any file or printer is chosen.
bool AppWindow::refuseEmptyReport() {
    if (!currentCase().results.empty()) return false;
    plainError(this, QStringLiteral("There are no results to report: compute the load and the "
                                    "affected reach first (Compute Load, then Compute Length)."));
    return true;
}

void AppWindow::handleExportReport() {
    if (refuseEmptyReport()) return;
    QFileDialog dialog(this, QStringLiteral("Export Report"),
                       dialogStart(QStringLiteral("report"), QStringLiteral("pdf")),
                       QStringLiteral("PDF documents (*.pdf)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString path = dialog.selectedFiles().constFirst();
    rememberFolder(path);
    const QString why = solmet::app::write_report_pdf(
        reportContent(), path,
        QPageSize(solmet::app::report_paper(solmet::app::this_systems_paper())), case_path);
    if (!why.isEmpty()) {
        plainError(this, QStringLiteral("Cannot write the report \"%1\".\n\n%2")
                             .arg(QDir::toNativeSeparators(path), why));
    }
}

void AppWindow::handlePrint() {
    if (refuseEmptyReport()) return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(solmet::app::report_paper(solmet::app::this_systems_paper())));
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    solmet::app::print_report(reportContent(), &printer, printer.fromPage(), printer.toPage());
}

void AppWindow::handleCopyResults() {
    QList<solmet::app::ReportLine> lines = solmet::app::input_lines(*ui);
    lines += solmet::app::result_lines(*ui);
    // The reach's number alone would hide that the stream-order rule carried
    // it past the point where the peak falls below the toxicity value.
    if (reach_extension_mark->isVisible())
        lines.append({QStringLiteral("Affected reach extended"), reach_extension_mark->toolTip()});
    if (results_panel->hasRun()) {
        lines += solmet::app::form_rows(
            results_panel->findChild<QWidget*>(QStringLiteral("groupBox_figures")));
    }
    // The star of "Toxicity Value*" is answered, as under the form.
    QString note = QString::fromUtf8(solmet::app::toxicity_note_text);
    if (note.startsWith(QLatin1String("* "))) note.remove(0, 2);
    lines.append({QStringLiteral("*"), note});
    QApplication::clipboard()->setText(solmet::app::tab_separated(lines));
}
