#pragma once
// `solmet-cli report`: the window's printable report of a case, written as a
// PDF without a window. Only built where the window's libraries are (Qt).

#include "case_file.hpp"
#include "scenario.hpp"

#include <string>

namespace solmet::cli {

// Writes the report of case `c`, computed again as `in` and `out`, to the PDF
// at `pdf_path`, atomically, on the page size of the user's locale (A4 or US
// Letter). Starts Qt on the offscreen platform unless QT_QPA_PLATFORM names
// another. Returns "" or why the file could not be written.
std::string write_case_report(const casefile::Case& c, const RunInputs& in, const RunResult& out,
                              const std::string& program, const std::string& pdf_path);

} // namespace solmet::cli
