// The uncertainty range: the "Ranges…" dialog from the Tools menu, the run of
// its samples on a worker thread with a progress dialog and Cancel, and the
// range in the results panel.
//
// A range belongs to the inputs on the form when it started. Every edit of an
// input (a field typed into, a list changed) counts one more generation,
// cancels a run under way and empties the range shown; a result that arrives
// stamped with an older generation is dropped, so a range never stands beside
// inputs it was not computed from.

#include "AppWindow.hpp"

#include "RangesDialog.hpp"
#include "field_text.hpp"
#include "report_text.hpp"
#include "ui_GUI_layout.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProgressDialog>
#include <QThread>

#include <atomic>
#include <exception>
#include <variant>

struct AppWindow::RangeRun {
    RangeRunner runner = [](const solmet::RangeInputs& in, const solmet::RangeOptions& options) {
        return solmet::run_uncertainty_range(in, options);
    };
    quint64 generation = 0; // input edits so far
    QThread* worker = nullptr;
    std::shared_ptr<std::atomic<bool>> cancel;
    QPointer<QProgressDialog> progress;
    QAction* action = nullptr;

    ~RangeRun() {
        // The window is going: its run is of no use to anyone.
        if (worker) {
            cancel->store(true);
            worker->wait();
            delete worker;
        }
    }
};

namespace {

// What the worker hands back: the range, or the message of the error that
// stopped the whole run.
using RangeOutcome = std::variant<solmet::RangeResult, QString>;

} // namespace

void AppWindow::buildRanges() {
    range_run = std::make_shared<RangeRun>();
    auto* tools = new QMenu(QStringLiteral("&Tools"), ui->menubar);
    tools->setObjectName(QStringLiteral("menuTools"));
    range_run->action = new QAction(QStringLiteral("Ranges…"), this);
    range_run->action->setObjectName(QStringLiteral("actionRanges"));
    range_run->action->setToolTip(
        QStringLiteral("Run the calculation over ranges of the inputs estimated by eye"));
    tools->addAction(range_run->action);
    ui->menubar->insertMenu(ui->menuInformation->menuAction(), tools);
    connect(range_run->action, &QAction::triggered, this, &AppWindow::handleRanges);

    const auto edited = [this] {
        ++range_run->generation;
        if (range_run->cancel) range_run->cancel->store(true);
        if (range_run->progress) range_run->progress->hide();
        results_panel->clearRange();
    };
    for (QLineEdit* input :
         {ui->lineEdit_rectangleLength, ui->lineEdit_rectangleWidth, ui->lineEdit_ellipseR1,
          ui->lineEdit_ellipseR2, ui->lineEdit_circleRadius, ui->lineEdit_applicationRate,
          ui->lineEdit_streamWidth, ui->lineEdit_streamDepth, ui->lineEdit_streamVelocity,
          ui->lineEdit_slope, ui->lineEdit_meanAnnualFlow}) {
        connect(input, &QLineEdit::textEdited, this, edited);
    }
    for (QComboBox* list : {ui->comboBox_shape, ui->comboBox_product})
        connect(list, qOverload<int>(&QComboBox::currentIndexChanged), this, edited);
}

void AppWindow::setRangeRunner(RangeRunner runner) {
    range_run->runner = std::move(runner);
}

bool AppWindow::rangesRunning() const {
    return range_run->worker != nullptr;
}

void AppWindow::handleRanges() {
    if (rangesRunning()) return;
    if (ui->comboBox_shape->currentIndex() == 0) return showError("Choose an Errant Drop Shape!");
    if (ui->comboBox_product->currentIndex() == 0) return showError("Choose a Product!");

    // The form as a case: the dialog reads it as the command line reads a
    // saved one, and opens with the last run's settings, or the case's.
    std::optional<solmet::app::RangeForm> form = solmet::app::range_form(currentCase());
    if (!form) return;
    form->settings = range_settings.value_or(solmet::casefile::RangeSettings{});

    solmet::app::RangesDialog dialog(*form, this);
    if (dialog.exec() != QDialog::Accepted) return;
    // The settings belong to the case from now on, and stay in the dialog.
    if (range_settings != dialog.settings()) {
        range_settings = dialog.settings();
        markModified();
    }
    const solmet::app::RangeRequest request = dialog.request();
    startRanges(request.ranges, request.samples, request.seed);
}

void AppWindow::startRanges(const solmet::RunRanges& ranges, std::size_t samples,
                            std::uint64_t seed) {
    if (rangesRunning()) return;
    RangeRun& run = *range_run;
    results_panel->clearRange();
    const quint64 stamp = run.generation;
    run.cancel = std::make_shared<std::atomic<bool>>(false);
    run.action->setEnabled(false);

    auto* progress =
        new QProgressDialog(QStringLiteral("Running %1 samples…").arg(samples),
                            QStringLiteral("Cancel"), 0, static_cast<int>(samples), this);
    progress->setObjectName(QStringLiteral("progressDialog_ranges"));
    progress->setWindowTitle(QStringLiteral("Ranges"));
    // The form stays open to the user while the samples run.
    progress->setWindowModality(Qt::NonModal);
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    progress->setMinimumDuration(0);
    progress->setAttribute(Qt::WA_DeleteOnClose);
    connect(progress, &QProgressDialog::canceled, this,
            [cancel = run.cancel] { cancel->store(true); });
    progress->setValue(0);
    progress->show();
    run.progress = progress;

    solmet::RangeOptions options;
    options.samples = samples;
    options.seed = seed;
    options.cancel = run.cancel.get();
    // Each sample reads the points of the table from its own run.
    for (const double x_ft : results_panel->pointsTable()->distancesFt())
        options.points_m.push_back(x_ft * solmet::ft2m);
    options.progress = [this](std::size_t done, std::size_t) {
        // From a worker thread: the bar is found and moved on the GUI thread.
        // A run's reports all arrive before its end, and no other run starts
        // before that end, so the bar found is this run's.
        QMetaObject::invokeMethod(
            this,
            [this, done] {
                if (range_run->progress) range_run->progress->setValue(static_cast<int>(done));
            },
            Qt::QueuedConnection);
    };
    const RangeRunner runner = run.runner;
    const std::shared_ptr<std::atomic<bool>> cancel = run.cancel; // kept alive by the worker
    run.worker = QThread::create([this, runner, ranges, seed, options, cancel, stamp] {
        RangeOutcome outcome;
        try {
            outcome = runner(solmet::RangeInputs(ranges), options);
        } catch (const std::exception& error) {
            outcome = QString::fromUtf8(error.what());
        }
        QMetaObject::invokeMethod(
            this,
            [this, outcome = std::move(outcome), ranges, seed, stamp] {
                RangeRun& done = *range_run;
                if (done.worker) {
                    done.worker->wait();
                    delete done.worker;
                    done.worker = nullptr;
                }
                done.cancel.reset();
                if (done.progress) done.progress->close();
                done.action->setEnabled(true);
                // Inputs edited since the run started: the result is theirs
                // no longer.
                if (stamp != done.generation) return;
                if (const auto* error = std::get_if<QString>(&outcome)) return showError(*error);
                const auto& result = std::get<solmet::RangeResult>(outcome);
                if (result.cancelled) {
                    const std::size_t finished = result.ran + result.failed;
                    return results_panel->showRangeNote(
                        QStringLiteral("Cancelled after %1 of %2 samples: no range.")
                            .arg(finished)
                            .arg(result.samples));
                }
                results_panel->showRange(solmet::app::range_data(result, ranges, seed));
            },
            Qt::QueuedConnection);
    });
    run.worker->start();
}
