#pragma once
// The calculator window.
//
// The window is a thin shell around the spill model: each handler reads the
// fields of the form by the field text rules, calls a formula or the spill
// driver of the model, and writes the result back into a field. The fields are
// the only store of intermediate results: Compute Length reads the load and
// the toxicity value back from the fields that Compute Load and the product
// list filled. Every edit of an input empties the results that depend on it,
// so a result on screen always belongs to the inputs on screen.
//
//   AppWindow.cpp         construction, signal wiring, field and box helpers
//   AppWindow_load.cpp    Step 1: drop shape, product, area and load
//   AppWindow_reach.cpp   Step 2: stream, discharge, exposure time and reach
//   AppWindow_info.cpp    the Information menu
//   AppWindow_fit.cpp     marks at the fields, labels kept whole, the
//                         product list's historic warning while browsing
//   AppWindow_results.cpp the results panel in a dock beside the form
//   AppWindow_case.cpp    the File and Edit menus: the case file, the
//                         report, the printer, the clipboard
//   AppWindow_ranges.cpp  the uncertainty range: its dialog, its worker thread
//
// Everything runs on the GUI thread and calls the model synchronously, apart
// from the uncertainty range, which runs on a worker thread.

#include "CaseReport.hpp"
#include "ResultsPanel.hpp"
#include "case_file.hpp"
#include "form_steps.hpp"
#include "main_functions.hpp"
#include "report_content.hpp"
#include "uncertainty_range.hpp"

#include <QMainWindow>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

QT_BEGIN_NAMESPACE
class QCloseEvent;
class QDockWidget;
class QSettings;
class QEvent;
class QMenu;
class QLabel;
class QLineEdit;
class Ui_MainWindow;
QT_END_NAMESPACE

class AppWindow : public QMainWindow {
    Q_OBJECT

  public:
    // The spill driver as the window calls it: load (lb), width, depth (ft),
    // velocity (ft/s), misapplication length (ft), slope (ft/ft), toxicity
    // value (mg/L) -> [maximum exposure time s, affected reach length ft].
    // Manning's n and the friction factor keep the driver's defaults.
    using SpillDriver = std::function<std::array<double, 2>(double M, double B, double H, double U,
                                                            double Ls, double S0, double Ct)>;

    // The traced driver the window runs: the same arguments -> the driver's
    // whole trace, from which the results panel draws the profile and the
    // history at a point, and the status bar takes the model's notes.
    using SpillTracer = std::function<solmet::SpillTrace(double M, double B, double H, double U,
                                                         double Ls, double S0, double Ct)>;

    AppWindow();
    ~AppWindow() override;

    // What Export Report and Print put on the page for the case on screen:
    // the form, the incident, the results panel's figures and plots, and the
    // uncertainty range when one is shown.
    solmet::app::ReportContent reportContent() const;

    // Replaces the spill driver. For tests that watch what the window passes
    // to the model or feed it chosen results; the program never calls it.
    // A driver that gives only the two results leaves the panel empty.
    void setSpillDriver(SpillDriver driver);
    void setSpillTracer(SpillTracer tracer);

    // Shows the profile and figures of the calculation whose results the
    // form shows, with the provider of point histories for that calculation.
    // Called after Compute Length has written the reach length; the panel is
    // emptied again with the reach length.
    void showProfile(const solmet::app::RunFigures& figures,
                     const solmet::app::ProfileData& profile,
                     solmet::app::ResultsPanel::PointHistoryProvider history_at);
    solmet::app::ResultsPanel* resultsPanel() const { return results_panel; }
    QDockWidget* resultsDock() const { return results_dock; }

    // The window's size, place and maximized state and the results panel's
    // side, width or floating place, kept in `settings` for the next start;
    // restoring from settings that hold none leaves the window as it is.
    void saveLayout(QSettings& settings) const;
    void restoreLayout(const QSettings& settings);

    // The uncertainty range as the window runs it, on its worker thread.
    // Replaceable, like the spill driver, for tests that hold a run or watch
    // its thread; the program keeps solmet::run_uncertainty_range.
    using RangeRunner =
        std::function<solmet::RangeResult(const solmet::RangeInputs&, const solmet::RangeOptions&)>;
    void setRangeRunner(RangeRunner runner);
    // Starts the range of `ranges` on the worker thread, as Run in the
    // "Ranges…" dialog does; the result goes to the results panel unless an
    // input is edited before it arrives. Ignored while a range runs.
    void startRanges(const solmet::RunRanges& ranges, std::size_t samples, std::uint64_t seed);
    bool rangesRunning() const;

    // The shape-list texts before and since the last shape change.
    const QString& previousShape() const { return previous_shape; }
    const QString& currentShape() const { return current_shape; }

    // Opens the case file at `path` into the form and recomputes its results;
    // a file that cannot be read, or a case the form cannot show, is told in
    // an "Error" box and leaves the form untouched. Unsaved changes are not
    // asked about (File > Open asks first). True when the case was opened.
    bool openCase(const QString& path);
    // Saves the form as a case at `path`, replacing an existing file only once
    // the new one is written whole; a failure is told in an "Error" box.
    bool saveCase(const QString& path);
    // The file of the case shown, empty while it is untitled.
    const QString& casePath() const { return case_path; }
    // The form as a case, as Save writes it: inputs as typed, the incident,
    // the results shown, the point of interest and the range's settings.
    solmet::casefile::Case currentCase() const;
    // The settings of the Ranges dialog: the last run's, or the open case's.
    const std::optional<solmet::casefile::RangeSettings>& rangeSettings() const {
        return range_settings;
    }
    const solmet::casefile::Incident& incident() const { return case_incident; }

  protected:
    // Asks to save unsaved changes of the case before the window closes.
    void closeEvent(QCloseEvent* event) override;

    // Keeps every word-wrapped label whole as the form's width changes, and
    // watches the product list while the user browses it with the keyboard.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private slots:
    void handleDisclaimer();
    void handleAssumptions();
    void handleFieldData();
    void handleAbout();
    void handleComputeLoadButton();
    void handleComputeLengthButton();
    void handleProductChange();
    void handleShapeChange();
    void handleShapeDimensionChange();
    void handleApplicationRateChange();
    void handleStreamDimensionChange();
    void handleSlopeChange();
    void handleMeanAnnualFlowChange();
    void handleNew();
    void handleOpen();
    void handleSave();
    void handleSaveAs();
    void handleExportReport();
    // Says why there is nothing to report when the form shows no result;
    // true when it did.
    bool refuseEmptyReport();
    void handlePrint();
    void handleIncidentDetails();
    // The points table's clock from the incident's date and time of the drop:
    // clock times when it reads as one, elapsed times otherwise.
    void showIncidentClock();
    void handleCopyResults();
    void handleRanges();

  private:
    void updateShapeInput();
    // The form as a case: its shape, product, inputs and results as shown.
    solmet::casefile::Case formCase() const;
    // Writes what a step of the form answered: its results shown, the fields
    // it empties, and its refusal in a box.
    void applyStep(const solmet::form::StepAnswer& answer);
    // Empties what a user's change of the field `changed` (a case key, or
    // "shape" or "product") makes stale.
    void clearFieldsOf(const char* changed);

    // The form's colour code (orange inputs, blue results) on the palette
    // of the desktop.
    void colourFields();
    void sizeToScreen();
    void buildResultsPanel();
    // Docked, the form keeps its natural width and the panel takes the rest;
    // floated, the form takes the window.
    void fitFormWidth();
    // A floated panel beside the window, on its screen.
    void placeFloatingPanel();
    // After Compute Length: the model's notes in the status bar, and the
    // profile and point histories of this calculation in the results panel.
    void showTrace(const solmet::SpillTrace& trace);
    // The model's notes on the calculation shown in the status bar (empty:
    // takes the last ones away).
    void showModelNotes(const QString& notes);
    // The reach field's mark, its tooltip and accessible description: why
    // the reach was extended (solmet::app::extension_words); empty takes
    // the mark away.
    void markReachExtension(const QString& why);
    // The Tools menu with "Ranges…", and the watch on the inputs that makes a
    // range stale.
    void buildRanges();
    void fillProductList();
    void connectSignals();
    // Red frame and a tooltip on an input whose text cannot make a valid
    // calculation, refreshed at every change of its text.
    void watchFieldText();
    // The reason of a field's red mark in the status bar, "label: reason";
    // an empty reason takes that field's message away again.
    void showMarkReason(const QString& label, const QString& reason);
    // Raises the central widget's minimum height to what its word-wrapped
    // labels need at its present width.
    void keepLabelsWhole();
    // The historic-product warning, once, for the product the user settled on.
    void warnIfHistoricPending();

    // The File and Edit menus and the watch over edits that change the case.
    void buildCaseMenus();
    // The form, the incident and the results panel as at start, untitled.
    void resetCase();
    void markModified();
    void updateTitle();
    // Unsaved changes: Save, Discard or Cancel. True when the case may be
    // left (saved or discarded).
    bool maySetCaseAside();
    // Asks for a file name and saves there.
    bool saveCaseAs();
    void rememberRecent(const QString& path);
    // Where a case dialog opens: in the case's folder, else the last folder
    // a case dialog went to, else Documents; with `fallback_name` (not
    // empty), the file offered there too (the case's or incident's name,
    // else the fallback, with `suffix`).
    QString dialogStart(const QString& fallback_name, const QString& suffix) const;
    // The folder of a file the user chose in a case dialog, for the next one.
    void rememberFolder(const QString& chosen);
    void refreshRecentMenu();

    // Modal "Error" warning owned by the window.
    void showError(const QString& text);
    // Modal about box owned by the window, wide enough for its title; with
    // `scroll` (the long texts), the text sits in a scroll area that fits
    // the screen.
    void showInfo(const QString& title, const QString& text, bool scroll);
    // The dimension fields of a shape-list text; none for any other text.
    std::vector<QLineEdit*> shapeFields(const QString& shape) const;

    std::unique_ptr<Ui_MainWindow> ui;
    std::vector<solmet::Product> products;
    QString previous_shape;
    QString current_shape;
    SpillTracer spill_tracer;
    // Set while a key or the wheel moves through the closed product list: a
    // historic product passed on the way is not warned about at once.
    bool browsing_products = false;
    // A historic product reached by browsing, not yet warned about.
    bool historic_pending = false;
    solmet::app::ResultsPanel* results_panel = nullptr; // owned by its dock
    QDockWidget* results_dock = nullptr;
    QString model_notes; // the notes in the status bar, empty when none
    // The mark at the Step 2 reach when the stream-order rule carried the
    // reach past the point where the peak falls below the toxicity value.
    QAction* reach_extension_mark = nullptr;
    // The calculation whose results the form shows; null while it shows none.
    std::shared_ptr<const solmet::SpillTrace> shown_trace;
    // The results the open case held, when they differed from those computed
    // on opening; they go with the results.
    std::optional<solmet::app::StoredResults> stored_results;
    std::optional<solmet::casefile::RangeSettings> range_settings;

    // The case: its file (empty while untitled), the incident details, and
    // whether the form is being filled by the program (no edit of the user's).
    QString case_path;
    solmet::casefile::Incident case_incident;
    bool filling_case = false;
    QString program_title; // the form's window title, after the file name
    QMenu* recent_menu = nullptr;

    // The range's run: its worker, cancel flag and the count of input edits
    // that decides whether a result still belongs to the form. Last member:
    // it stops the worker before anything the worker reports to goes.
    struct RangeRun;
    std::shared_ptr<RangeRun> range_run;
};
