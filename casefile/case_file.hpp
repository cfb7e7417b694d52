#pragma once
// The incident case file (.solmet): what was dropped where, on which stream,
// the inputs exactly as typed, and the results as the calculator showed them,
// with the version of the program that computed them. JSON, read and written
// without Qt, so that the window and the command line keep one format.
//
//   {"format": "solmet-case", "version": 1, "program": "SOLMET <version>",
//    "inputs": {"shape": "Rectangle", "product": "...", "drop_length_ft": "30", ...},
//    "incident": {"name": "...", "latitude": "44.05", ...},
//    "results": {"area_ft2": "300.0", "load_lb": "20.0", ...},
//    "point_of_interest_ft": "30000",
//    "points_of_interest": [{"name": "Town intake", "at": "15840"},
//                           {"name": "Hatchery", "at": "11 mi"}],
//    "ranges": {"low": {"width_ft": "3"}, "high": {"width_ft": "5"},
//               "samples": "200", "seed": "20260615"}}
//
// The point of interest, the points of interest, the ranges and the mean
// annual discharge (inputs.mean_annual_flow_cfs) are optional keys of version
// 1: a file without them opens as before, and an older release passes them
// over.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace solmet::casefile {

inline constexpr const char* format_name = "solmet-case";
inline constexpr int format_version = 1;
// A case file is a few kilobytes; anything far larger is not one, and is not
// read into memory whole.
inline constexpr std::size_t max_bytes = 1 << 20;

// The inputs of the form, each the text of its field exactly as typed (odd
// texts included: re-opening a case shows what was typed). The keys are the
// command line's and the batch's input keys. The last, the stream's mean
// annual discharge (cfs) for the field-data estimate, is written only when
// typed: a case without it is the very file an older release wrote.
inline constexpr const char* mean_annual_flow_key = "mean_annual_flow_cfs";
inline constexpr std::array<const char*, 11> input_keys = {
    "drop_length_ft",      "drop_width_ft", "r1_ft",    "r2_ft",         "radius_ft",
    "rate_gal_per_100ft2", "width_ft",      "depth_ft", "velocity_ft_s", "slope_pct",
    mean_annual_flow_key};

// The results as shown, in the form's display forms.
inline constexpr std::array<const char*, 5> result_keys = {"area_ft2", "load_lb", "discharge_cfs",
                                                           "exposure_hours", "reach_ft"};

// Who, what and where of the incident; all optional, all text as typed.
struct Incident {
    std::string name;      // incident or fire name
    std::string datetime;  // date and time of the drop, as the user wrote it
    std::string stream;    // stream name
    std::string latitude;  // decimal degrees, -90 to 90 (checked when given)
    std::string longitude; // decimal degrees, -180 to 180 (checked when given)
    std::string reporter;  // who reports
    std::string notes;

    bool operator==(const Incident&) const = default;
};

// The settings of the uncertainty range (the Ranges dialog), each text as
// typed: a low and a high per input key of input_keys (absent: left blank),
// the number of samples and the seed.
struct RangeSettings {
    std::map<std::string, std::string> low;
    std::map<std::string, std::string> high;
    std::string samples;
    std::string seed;

    bool operator==(const RangeSettings&) const = default;
};

// A point downstream that someone must be told about (a town's intake, a
// hatchery): its name as typed, and its distance exactly as typed ("15840",
// "3 mi"; read by text::parse_point_distance when it is used).
struct PointOfInterest {
    std::string name;
    std::string at;

    bool operator==(const PointOfInterest&) const = default;
};

// The most points a case keeps, and the longest name and distance texts, in
// characters: a table an advisor reads, and a bound on what a hostile file
// can make the reader hold.
inline constexpr std::size_t max_points = 100;
inline constexpr std::size_t max_point_name_chars = 500;
inline constexpr std::size_t max_point_at_chars = 100;

struct Case {
    std::string shape;                         // the shape list's text ("Rectangle"), "" for none
    std::string product;                       // the product's catalogue name, "" for none
    std::map<std::string, std::string> inputs; // input_keys -> text as typed (absent: empty)
    Incident incident;
    std::map<std::string, std::string> results; // result_keys -> text as shown (absent: none)
    std::string program;                        // program and version that computed the results
    std::string point_ft;                // point of interest, ft downstream, as typed ("" none)
    std::optional<RangeSettings> ranges; // the range's settings, when the case has any
    std::vector<PointOfInterest> points; // points of interest, in the order given

    bool operator==(const Case&) const = default;
};

// A file that is not a case this program can read. what() says why in words
// for the user, as a sentence ("The file is not valid JSON: at line 3, column
// 7 it ends before the case is complete."). When one value of the file is at
// fault, field() names it by its place ("inputs.width_ft") and problem() says
// what is wrong with it ("must be text, not number"), so that the command
// line can write "CASE: field: problem". detail() holds the technical words
// (the JSON parser's own message), for a Details part; it may be empty.
// Every text the file gave is quoted short and with its controls escaped.
class CaseFileError : public std::runtime_error {
  public:
    explicit CaseFileError(const std::string& message, std::string field = {},
                           std::string problem = {}, std::string detail = {});

    const std::string& field() const noexcept { return field_; }
    const std::string& problem() const noexcept { return problem_; }
    const std::string& detail() const noexcept { return detail_; }

    // "FILE: field: problem" when a field is at fault, else "FILE: message";
    // `file` as the user named it.
    std::string located(std::string_view file) const;

  private:
    std::string field_;
    std::string problem_;
    std::string detail_;
};

// The keys of the incident details in a case file, in the form's order, and
// the one mapping from a key to its text that every front end uses.
inline constexpr std::array<const char*, 7> incident_keys{
    "name", "datetime", "stream", "latitude", "longitude", "reporter", "notes"};

// The text of `key` (one of incident_keys) in `incident`; nullptr for any
// other key.
const std::string* incident_text(const Incident& incident, std::string_view key);
std::string* incident_text(Incident& incident, std::string_view key);

// The longest incident texts a case keeps, in characters (Unicode code
// points): name, date and time, stream, latitude, longitude and reporter at
// most max_incident_chars each, the notes at most max_notes_chars. Even with
// every character written as a six-byte JSON escape, the incident details of
// a case take a small part of max_bytes.
inline constexpr std::size_t max_incident_chars = 500;
inline constexpr std::size_t max_notes_chars = 20000;

// Why the incident text of `key` (name, datetime, stream, latitude,
// longitude, reporter, notes) is too long to keep, or nullopt:
// "120000 characters, more than the 20000 a case keeps".
std::optional<std::string> incident_text_problem(std::string_view key, std::string_view text);

// Why the points of `c` cannot be kept, as CaseFileError would give it, or
// nullopt: more than max_points, or a name or distance longer than its limit.
// For a window to check before it saves.
std::optional<CaseFileError> points_problem(const std::vector<PointOfInterest>& points);

// The case as JSON text (UTF-8, indented, ending in a newline). Whatever it
// writes, read_case reads back: a case whose text would be larger than
// max_bytes (an input typed a megabyte long), or points beyond their limits
// (points_problem), throws CaseFileError instead, naming its longest text or
// the point at fault.
std::string write_case(const Case& c);

// Reads a case file's bytes. Throws CaseFileError for more than max_bytes,
// a NUL byte, text that is not JSON (the message gives the line and column),
// JSON nested deeper than a case ever is, duplicate keys, a document that is
// not a solmet-case, a version newer than format_version (however large), a
// value of the wrong type (every value is text), or a latitude or longitude
// that is not a number within its range, range settings that are not
// texts in objects, or points of interest that are not a list of at most
// max_points objects of texts within their lengths ("points_of_interest[2].name"
// names the one at fault). Keys it does not know are passed over.
Case read_case(std::string_view bytes);

// "1048577 bytes": a size as the messages about files give it.
std::string byte_count(std::uintmax_t bytes);

// Why a latitude (or longitude) text cannot be used, or nullopt when it can:
// empty, or a decimal number of degrees within -90..90 (-180..180).
std::optional<std::string> coordinate_problem(std::string_view text, bool latitude);

} // namespace solmet::casefile
