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
//    "ranges": {"low": {"width_ft": "3"}, "high": {"width_ft": "5"},
//               "samples": "200", "seed": "20260615"}}
//
// The point of interest and the ranges are optional keys of version 1: a file
// without them opens as before, and an older release passes them over.

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace solmet::casefile {

inline constexpr const char* format_name = "solmet-case";
inline constexpr int format_version = 1;
// A case file is a few kilobytes; anything far larger is not one, and is not
// read into memory whole.
inline constexpr std::size_t max_bytes = 1 << 20;

// The inputs of the form, each the text of its field exactly as typed (odd
// texts included: re-opening a case shows what was typed). The keys are the
// command line's and the batch's input keys.
inline constexpr std::array<const char*, 10> input_keys = {
    "drop_length_ft",      "drop_width_ft", "r1_ft",    "r2_ft",         "radius_ft",
    "rate_gal_per_100ft2", "width_ft",      "depth_ft", "velocity_ft_s", "slope_pct"};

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

struct Case {
    std::string shape;                         // the shape list's text ("Rectangle"), "" for none
    std::string product;                       // the product's catalogue name, "" for none
    std::map<std::string, std::string> inputs; // input_keys -> text as typed (absent: empty)
    Incident incident;
    std::map<std::string, std::string> results; // result_keys -> text as shown (absent: none)
    std::string program;                        // program and version that computed the results
    std::string point_ft;                // point of interest, ft downstream, as typed ("" none)
    std::optional<RangeSettings> ranges; // the range's settings, when the case has any

    bool operator==(const Case&) const = default;
};

// A file that is not a case this program can read. The message says why, in
// words for the user ("... is not valid JSON at line 3, column 7").
class CaseFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The case as JSON text (UTF-8, indented, ending in a newline).
std::string write_case(const Case& c);

// Reads a case file's bytes. Throws CaseFileError for more than max_bytes,
// text that is not JSON, JSON nested deeper than a case ever is, duplicate
// keys, a document that is not a solmet-case, a version newer than
// format_version, a value of the wrong type (every value is text), or a
// latitude or longitude that is not a number within its range, and range
// settings that are not texts in objects. Keys it does not know are passed
// over.
Case read_case(std::string_view bytes);

// Why a latitude (or longitude) text cannot be used, or nullopt when it can:
// empty, or a decimal number of degrees within -90..90 (-180..180).
std::optional<std::string> coordinate_problem(std::string_view text, bool latitude);

} // namespace solmet::casefile
