#pragma once
// The rules of the command line's own options, beside the scenario inputs of
// record.hpp: every number an option takes is read by the form's
// text-to-number rule ("_" groups digits, "." is the decimal point, no "0x"),
// whole numbers exactly; every refusal names the option, echoes what was
// typed and says what would do.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace solmet::cli {

// A CLI11 transform for an option that takes a whole number from `low` to
// `high` (--samples, --seed, --jobs): rewrites an accepted text to its plain
// digits ("1_000" -> "1000") and returns "", or returns why it is refused
// ("\"abc\" is not a whole number (1 to 1000)"); CLI11 puts the option's name
// before it.
std::function<std::string(std::string&)> whole_number(std::uint64_t low, std::uint64_t high);

// --at as typed: a distance downstream of the upstream end of the drop, in
// feet, or with its unit as text::parse_point_distance reads it ("3 mi",
// "15840 ft"). Returns it in feet. Throws InputProblem for a text that is not
// a number or has another unit, and InputOutOfRange, echoing the text as typed, for a distance
// that is not finite, not above 0, too small to compute with (below
// text::smallest_positive) or beyond the end of the largest river the model
// covers.
double point_distance_ft(std::string_view typed);

// One --at of `point`, `range` or `run`: FEET, or NAME=FEET (the name is the
// text before the last "="; an empty one is no name). FEET as
// point_distance_ft reads it, and `at` the distance exactly as typed.
struct PointOption {
    std::optional<std::string> name;
    std::string at;
    double feet = 0;
};

// The --at options in the order given. Throws InputProblem for more than
// casefile::max_points of them or a name longer than casefile::
// max_point_name_chars (a case keeps no more), and as point_distance_ft does
// for each distance (the message quotes the distance).
std::vector<PointOption> read_point_options(const std::vector<std::string>& typed);

// Whether the command line asks for JSON output: --json, --format json or
// --format=json among the arguments (before a "--").
bool json_asked(int argc, const char* const* argv);

// Whether a failure of this command line is answered with a JSON error
// object on standard output: JSON is asked for, of a subcommand that writes
// one JSON object (load, reach, run, open, profile, point, range).
bool json_errors_asked(int argc, const char* const* argv);

// For `open` and `report`, whose CASE may be any file name: when an argument
// after the subcommand starts with "-" and is none of its options (CLI11
// then says only "CASE is required"), a sentence saying how such a file is
// named; nullopt otherwise. `is_option` says whether a name ("-o",
// "--json") is one of the subcommand's options.
std::optional<std::string> dash_file_hint(int argc, const char* const* argv,
                                          const std::function<bool(const std::string&)>& is_option);

// For `open` and `report`: "--" quotes the one case file that follows it, and
// the subcommand's options may still come after that file, as in
// `report -- -x.solmet -o x.pdf` (what dash_file_hint suggests). `words` is
// the whole command line, program name first; the result has "--" and the
// case moved to its end, where CLI11 takes what follows "--" for the case.
// Any other command line comes back unchanged.
std::vector<std::string> case_quoted_last(std::vector<std::string> words);

} // namespace solmet::cli
