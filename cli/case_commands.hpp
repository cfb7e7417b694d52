#pragma once
// The incident case file on the command line: `run --save` keeps a case,
// `open` and `report` compute it again. A case holds the inputs as typed, so
// opening one goes through the very record readers a single run uses.

#include "case_file.hpp"
#include "record.hpp"
#include "scenario.hpp"

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace solmet::cli {

// A case that cannot be saved, read or used. The message is complete
// ("cannot save case.solmet: No such file or directory"); it is the file's
// fault or the file system's, never the command line's.
class CaseProblem : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The incident details of `--incident KEY=VALUE` options, in order (a key
// given twice keeps the last value). Keys: name, datetime, stream, latitude,
// longitude, reporter, notes. Throws InputProblem for a text without "=", an
// unknown key, or a latitude (-90..90) or longitude (-180..180) that is not a
// number of decimal degrees within its range.
casefile::Incident read_incident(const std::vector<std::string>& assignments);

// The shape as the form's list spells it: "Rectangle", "Ellipse", "Circle".
std::string form_shape_name(Shape shape);

// The result texts of a run, as the form shows them, by casefile::result_keys.
std::map<std::string, std::string> result_texts(const RunResult& out);

// The case of a run: `record` holds the inputs as typed (the keys of a run's
// record, text values); the shape goes in the form's spelling and the product
// by its catalogue name, whatever the command line named them by.
casefile::Case run_case(const nlohmann::json& record, const RunInputs& in, const RunResult& out,
                        const casefile::Incident& incident, const std::string& program);

// Writes `bytes` to `path` atomically: a temporary file in the same
// directory, flushed to the disk, then renamed over the target (through a
// symbolic link, over the file it points to). A file already there keeps its
// permissions; when anything fails it is left whole and the temporary file is
// removed. Throws CaseProblem saying why.
void save_case_file(const std::string& path, const std::string& bytes);

// Reads and checks the case file at `path` (at most casefile::max_bytes are
// read). Throws CaseProblem: "cannot read PATH: reason".
casefile::Case load_case_file(const std::string& path);

// The run inputs of a case, read as a run's options are read. Throws
// CaseProblem naming the file and the input ("case.solmet: product: no
// product is named ...").
RunInputs case_run_inputs(const casefile::Case& c, const std::string& path);

// When the case holds results and any differs from the texts just computed:
// a sentence naming each difference and the program that stored them.
std::optional<std::string> results_mismatch(const casefile::Case& c, const RunResult& out,
                                            const std::string& path);

// Readable forms of the results panel: a length of reach in miles or in
// kilometres with two decimals ("1.25"), and the exposure time in hours and
// minutes, rounded to the minute ("2:05"). Arguments in feet and hours; a
// negative value or one that is not finite gives "". Locale-free.
std::string miles_text(double feet);
std::string kilometres_text(double feet);
std::string hours_minutes_text(double hours);

} // namespace solmet::cli
