#pragma once
// What the report of a case says, formed once for both of its callers: the
// window's Export Report and Print, and `solmet-cli report`. From the case as
// it would be saved (inputs as typed, incident, point of interest, range
// settings, the results shown), the calculation behind those results and the
// uncertainty range run on them, it forms every row, caption and plot of the
// document, with the results panel's own words (report_text.hpp).

#include "CaseReport.hpp"
#include "case_file.hpp"
#include "range_data.hpp"
#include "spill_driver.hpp"

#include <QDateTime>
#include <QList>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace solmet::app {

// Results a case held that differ from those computed now by this program.
struct StoredResults {
    QString program;               // the program that computed the stored ones
    QList<ReportLine> differences; // per result: label, "stored X, now Y"
};

// The results `stored` held (result keys to texts) against those computed now,
// or nullopt when none were stored or every one is the same.
std::optional<StoredResults> stored_results_differ(const casefile::Case& stored,
                                                   const std::map<std::string, std::string>& now);

// The results panel's line for them: which results differed and that they
// were recomputed with `program` (this version).
QString stored_note(const StoredResults& stored, const QString& program);

struct ReportCase {
    casefile::Case kase; // as it would be saved; its results are those shown
    QString identity;    // the case's file name, or "Untitled case"
    // The calculation the results come from; null when none stands beside them.
    std::shared_ptr<const SpillTrace> trace;
    std::optional<RangeData> range;      // a range run on these inputs
    std::optional<StoredResults> stored; // results the case held that differed
};

// The report's content for `rc`, as `program` ("SOLMET 1.0.2") writes it at
// `generated`. Plots are drawn afresh from the data at print resolution, so
// the window and the command line get the same pages.
ReportContent report_content(const ReportCase& rc, const QString& program,
                             const QDateTime& generated);

} // namespace solmet::app
