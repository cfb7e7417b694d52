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
// unknown key, a text longer than the case keeps (casefile::
// incident_text_problem, the limit in the message), or a latitude (-90..90)
// or longitude (-180..180) that is not a number of decimal degrees within its
// range.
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

// Writes case `c` to `path` atomically, by casefile::write_output: onto a
// regular file (through a symbolic link, over the file it leads to) or a new
// name, never over a device, a named pipe or a socket; into standard output
// as it is for "-" or a name of it (/dev/stdout). Throws CaseProblem:
// "cannot save PATH: reason", also for a case larger than a case file can be.
void save_case_file(const std::string& path, const casefile::Case& c);

// Whether `path` names the process's standard output ("-", /dev/stdout or
// another name of the file it is): `run --save` then writes the case there
// in place of the results.
bool saves_to_standard_output(const std::string& path);

// save_case_file, with the refusal returned rather than thrown: a run prints
// its results whether or not they could be kept.
std::optional<std::string> try_save_case_file(const std::string& path, const casefile::Case& c);

// Reads the case file at `path` ("-": standard input) by casefile::
// read_case_file and judges it by casefile::judge_case, as the window does.
// Throws InputProblem for an empty name, and CaseProblem naming the file as
// "PATH: field: problem" or "PATH: message" for a file that is not a usable
// case, an incomplete one included ("PATH: incomplete case: no stream
// width").
casefile::Case load_case_file(const std::string& path);

// The run inputs of a complete case, read as a run's options are read.
// Throws CaseProblem naming the file and the input ("case.solmet: depth_ft:
// \"1,5\" is not a number").
RunInputs case_run_inputs(const casefile::Case& c, const std::string& path);

// When the case holds results and any differs from the texts just computed:
// "PATH: the results it holds (computed by ...) differ from those computed
// now: ...", naming each difference and the program that stored them.
std::optional<std::string> results_mismatch(const casefile::Case& c, const RunResult& out,
                                            const std::string& path);

// The points of interest a case keeps, as `open` lists them: a line each,
// "points of interest:" before them, the name (made visible, cut short) and
// the distance as typed, with its feet when it was typed in miles
// ("Hatchery: 11 mi (58080 ft)"); a distance that cannot be read says why.
// "" for a case without points.
std::string describe_case_points(const std::vector<casefile::PointOfInterest>& points);

// The same as JSON: a list of {name, at, distance_ft (null when the text is
// not a distance)}.
nlohmann::ordered_json case_points_json(const std::vector<casefile::PointOfInterest>& points);

// Readable forms of the results panel: a length of reach in miles or in
// kilometres with two decimals ("1.25"), and the exposure time in hours and
// minutes, rounded to the minute ("2:05"). Arguments in feet and hours; a
// negative value or one that is not finite gives "". Locale-free.
std::string miles_text(double feet);
std::string kilometres_text(double feet);
std::string hours_minutes_text(double hours);

} // namespace solmet::cli
