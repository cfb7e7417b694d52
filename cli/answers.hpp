#pragma once
// Results written out: as one JSON object (a batch output line, or the --json
// output of a single run) and as text for a person at a terminal. Numbers go
// into JSON at full precision; every result also carries the text the form
// would show for it.

#include "record.hpp"
#include "scenario.hpp"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace solmet::cli {

using Json = nlohmann::ordered_json;

// Output keys beyond the input keys of record.hpp.
namespace key {
inline constexpr const char* product_name = "product_name";
inline constexpr const char* mix_ratio = "mix_ratio_lb_gal";
inline constexpr const char* area = "area_ft2";
inline constexpr const char* area_text = "area_text";
inline constexpr const char* load_text = "load_text";
inline constexpr const char* warning = "warning";
inline constexpr const char* discharge = "discharge_cfs";
inline constexpr const char* discharge_text = "discharge_text";
inline constexpr const char* exposure = "exposure_s";
inline constexpr const char* exposure_hours = "exposure_hours";
inline constexpr const char* exposure_hours_text = "exposure_hours_text";
inline constexpr const char* reach = "reach_ft";
inline constexpr const char* reach_length_text = "reach_length_text";
// Where the peak fell below the toxicity value (ft) and why the reach goes on
// past it, for a reach extended to the end of the starting order only.
inline constexpr const char* crossing = "crossing_ft";
inline constexpr const char* reach_extended = "reach_extended";
inline constexpr const char* trace = "trace";
inline constexpr const char* notes = "notes"; // list of sentences on how the result was reached
inline constexpr const char* error = "error";
inline constexpr const char* field_estimate = "field_estimate"; // beside the model: Jobson 1996
} // namespace key

// Every key an output line can hold except the trace, in the order the JSON
// objects list them; the columns of a CSV output (the notes list is written
// there as its JSON text).
const std::vector<std::string>& output_columns();

Json load_json(const LoadInputs& in, const LoadResult& out);
Json reach_json(const ReachInputs& in, const ReachResult& out, bool with_trace);
Json run_json(const RunInputs& in, const RunResult& out, bool with_trace);

// The driver's trace: SI units, as the model computed it.
Json trace_json(const SpillTrace& trace);

// The catalogue: one object per product, placeholder left out.
Json products_listing_json();

// The version of the JSON output's contract, the JSON Schema installed as
// share/solmet/schema/solmet-cli.schema.json. It changes only when a key
// changes meaning or unit, or goes away; keys may be added without a change.
inline constexpr int output_schema_version = 1;

// `answer` as it goes out: "schema" (the version above) first, then its keys.
Json with_schema(const Json& answer);

// Text for a terminal, one result a line.
std::string describe_load(const LoadInputs& in, const LoadResult& out);
std::string describe_reach(const ReachResult& out);
std::string describe_run(const RunInputs& in, const RunResult& out);
std::string describe_products();

} // namespace solmet::cli
