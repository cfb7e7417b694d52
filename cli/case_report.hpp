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

// Writes the report of case `c` (read from `case_path`), computed again as
// `in` and `out`, to the PDF at `pdf_path`, atomically, on the page size of
// the user's locale (A4 or US Letter): the document the window's Export
// Report writes of the same case, with its point of interest and the range
// its settings make. Starts Qt on the offscreen platform unless
// QT_QPA_PLATFORM names another. Returns "" or why the file could not be
// written.
using CaseReportWriter = std::string (*)(const casefile::Case& c, const RunInputs& in,
                                         const RunResult& out, const std::string& program,
                                         const std::string& pdf_path,
                                         const std::string& case_path);

// The module's writer (in the module).
std::string render_case_report(const casefile::Case& c, const RunInputs& in, const RunResult& out,
                               const std::string& program, const std::string& pdf_path,
                               const std::string& case_path);

// Loads the module beside the program (the build tree) or in its library
// directory (an installation), and writes the report with it (in solmet-cli).
// Returns "" or why the file could not be written, naming the module when it
// cannot be loaded.
std::string write_case_report(const casefile::Case& c, const RunInputs& in, const RunResult& out,
                              const std::string& program, const std::string& pdf_path,
                              const std::string& case_path);

} // namespace solmet::cli
