#pragma once
// `solmet-cli report`: the window's printable report of a case, written as a
// PDF without a window. The report is laid out with Qt, whose libraries take
// longer to load than a whole calculation; so it lives in a module of its own
// (libsolmet-cli-report.so) that only `report` loads, and every other command
// starts without Qt. Only built where the report and plots libraries are
// (with the window).

#include "case_file.hpp"
#include "scenario.hpp"

#include <string>

namespace solmet::cli {

// Lays out the report of case `c` (read from `case_path`; "" or "-" for
// standard input), computed again as `in` and `out`, as the bytes of a PDF in
// `pdf`, on the page size of the user's locale (A4 or US Letter): the
// document the window's Export Report writes of the same case, with its
// points of interest. The range the case's settings make is run only with
// `run_range` (its progress on standard error, as `range` draws it), as the
// window runs it only when asked (Tools > Ranges...); otherwise the report
// says that the stored range was not recomputed, as the window's does. Always on Qt's offscreen
// platform, whatever QT_QPA_PLATFORM says: a report needs fonts and a paint
// engine, not a display, and the same case gives the same pages everywhere.
// Returns "" or why it could not be made.
using CaseReportWriter = std::string (*)(const casefile::Case& c, const RunInputs& in,
                                         const RunResult& out, const std::string& program,
                                         std::string& pdf, const std::string& case_path,
                                         bool run_range);

// The module's writer (in the module).
std::string render_case_report(const casefile::Case& c, const RunInputs& in, const RunResult& out,
                               const std::string& program, std::string& pdf,
                               const std::string& case_path, bool run_range);

// Writes the report of case `c` (read from `case_path`) to `pdf_path` by
// casefile::write_output: "-" or standard output's name writes into standard
// output, a regular file or a new name is replaced atomically, and anything
// else is refused before the report is laid out: a device, a pipe, a socket,
// a folder, a looping or dangling symbolic link, and the case file itself.
// Loads the module beside the program (the build tree) or in its library
// directory (an installation). Returns "" or why the file could not be
// written, naming the module when it cannot be loaded (in solmet-cli).
std::string write_case_report(const casefile::Case& c, const RunInputs& in, const RunResult& out,
                              const std::string& program, const std::string& pdf_path,
                              const std::string& case_path, bool run_range);

} // namespace solmet::cli
