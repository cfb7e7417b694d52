// The check that holds every JSON answer of these tests to the schema
// shipped with solmet-cli: it must see the faults it is there to catch, or a
// passing suite would prove nothing.

#include "json_schema.hpp"

#include <gtest/gtest.h>

namespace solmet::cli::testing {
namespace {

using nlohmann::json;

const json reach_answer = json::parse(R"({"schema": 1, "load_lb": 20.0,
    "misapplication_length_ft": 30.0, "toxicity_mg_l": 100.0, "width_ft": 10.0, "depth_ft": 1.0,
    "velocity_ft_s": 1.0, "discharge_cfs": 10.0, "discharge_text": "10.0", "exposure_s": 133.9,
    "exposure_hours": 0.0372, "exposure_hours_text": "0.04", "reach_ft": 281.5,
    "reach_length_text": "281", "notes": [], "trace": {"anything": ["goes", 1]}})");

TEST(JsonSchemaCheck, TheWorkedExampleConforms) {
    EXPECT_EQ(schema_faults(solmet_cli_schema(), "#/$defs/reach", reach_answer),
              std::vector<std::string>{});
}

struct Fault {
    const char* what;
    json patch; // a JSON Patch applied to the worked example's answer
    const char* where;
};

TEST(JsonSchemaCheck, SeesEachKindOfFault) {
    const Fault faults[] = {
        {"no schema version", json::parse(R"([{"op": "remove", "path": "/schema"}])"), "/"},
        {"another schema version",
         json::parse(R"([{"op": "replace", "path": "/schema", "value": 2}])"), "/schema"},
        {"a result missing", json::parse(R"([{"op": "remove", "path": "/reach_ft"}])"), "/"},
        {"a key not in the schema",
         json::parse(R"([{"op": "add", "path": "/reach_m", "value": 85.8}])"), "/reach_m"},
        {"a number as text",
         json::parse(R"([{"op": "replace", "path": "/exposure_s", "value": "133.9"}])"),
         "/exposure_s"},
        {"null for a number",
         json::parse(R"([{"op": "replace", "path": "/reach_ft", "value": null}])"), "/reach_ft"},
        {"a note that is not text",
         json::parse(R"([{"op": "add", "path": "/notes/0", "value": 3}])"), "/notes/0"},
    };
    for (const Fault& f : faults) {
        const std::vector<std::string> found =
            schema_faults(solmet_cli_schema(), "#/$defs/reach", reach_answer.patch(f.patch));
        ASSERT_FALSE(found.empty()) << f.what;
        EXPECT_EQ(found.front().rfind(f.where, 0), 0u) << f.what << ": " << found.front();
    }
}

TEST(JsonSchemaCheck, AnAnswerOrAnErrorForABatchLine) {
    const json error = json::parse(R"({"schema": 1, "id": 3, "error": "missing radius_ft"})");
    EXPECT_TRUE(schema_faults(solmet_cli_schema(), "#/$defs/batch", error).empty());
    EXPECT_FALSE(
        schema_faults(solmet_cli_schema(), "#/$defs/batch", json::parse(R"({"schema": 1})"))
            .empty());
}

TEST(JsonSchemaCheck, RefusesAKeywordItDoesNotKnow) {
    const json schema = json::parse(R"({"$defs": {"x": {"type": "string", "maxLength": 3}}})");
    EXPECT_THROW(schema_faults(schema, "#/$defs/x", "abcd"), SchemaError);
    EXPECT_THROW(schema_faults(schema, "#/$defs/y", "abcd"), SchemaError);
}

} // namespace
} // namespace solmet::cli::testing
