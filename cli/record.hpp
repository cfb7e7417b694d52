#pragma once
// A scenario's inputs as named values, the way one batch line or the options of
// one run give them, turned into the inputs of scenario.hpp. Every number given
// as text goes through the form's text-to-number rule; a JSON number is taken
// as it is. A key that is absent, null or holds empty text counts as not given.

#include "scenario.hpp"

#include <nlohmann/json.hpp>

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace solmet::cli {

// Input keys, shared by batch lines, batch output and --json output.
namespace key {
inline constexpr const char* id = "id";
inline constexpr const char* shape = "shape";
inline constexpr const char* drop_length = "drop_length_ft";
inline constexpr const char* drop_width = "drop_width_ft";
inline constexpr const char* r1 = "r1_ft";
inline constexpr const char* r2 = "r2_ft";
inline constexpr const char* radius = "radius_ft";
inline constexpr const char* product = "product";
inline constexpr const char* rate = "rate_gal_per_100ft2";
inline constexpr const char* load = "load_lb";
inline constexpr const char* width = "width_ft";
inline constexpr const char* depth = "depth_ft";
inline constexpr const char* velocity = "velocity_ft_s";
inline constexpr const char* misapplication_length = "misapplication_length_ft";
inline constexpr const char* slope = "slope_pct";
inline constexpr const char* toxicity = "toxicity_mg_l";
inline constexpr const char* q_ratio = "q_ratio";
inline constexpr const char* mean_annual_flow = "mean_annual_flow_cfs";
} // namespace key

// The inputs cannot make a scenario: a key missing, a value that is not a
// number, an unknown product. The message names the input as the user gave it.
class InputProblem : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The inputs make a scenario, but one no drop or stream can have: a negative
// or infinite size, a rate that is not a number. The calculation fails (exit
// status 1), as it does when the model refuses a value; the message names the
// input as the user gave it, with its unit.
class InputOutOfRange : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// How a message names an input: a batch names its key ("width_ft"), a single
// run its option ("--width").
using InputNamer = std::function<std::string(std::string_view key)>;

std::string key_as_is(std::string_view key);

// "a number", "an array": the JSON type of a value with its article.
std::string kind_of(const nlohmann::json& value);

// Each throws InputProblem when the record does not make its inputs, and
// InputOutOfRange when a value is outside what its input can be.
LoadInputs read_load_inputs(const nlohmann::json& record, const InputNamer& name);
ReachInputs read_reach_inputs(const nlohmann::json& record, const InputNamer& name);
RunInputs read_run_inputs(const nlohmann::json& record, const InputNamer& name);

// The dimension keys of a drop shape (drop_length_ft and drop_width_ft for a
// rectangle, ...).
std::vector<const char*> dimension_keys(Shape shape);

// The shape a record names, in any case; a dimension of another shape given
// as well is refused. Throws InputProblem.
Shape read_shape(const nlohmann::json& record, const InputNamer& name);

// Q/Qa or the mean annual discharge of a record (the stream's q_ratio and
// mean_annual_flow_cfs, the rest left as they are). Throws as
// read_reach_inputs does for them.
Stream read_mean_flow(const nlohmann::json& record, const InputNamer& name);

using Scenario = std::variant<ReachInputs, RunInputs>;

// One batch line: with a "shape" it is a run (the drop on a stream), without
// one a reach (the load given). Keys that belong to neither, or to the other
// kind of line, are refused, so a misspelt optional key is never silently
// passed over.
Scenario read_scenario(const nlohmann::json& record);

// The product a text or number names: an exact catalogue name or an index
// from 1 to the last record. Throws InputProblem.
std::size_t find_product(const nlohmann::json& value, const std::string& name);

} // namespace solmet::cli
