#pragma once
// A check of JSON values against the JSON Schema that ships with solmet-cli,
// so that every JSON answer the command-line tests see is held to it. It
// knows the keywords that schema uses (type, const, enum, properties,
// required, additionalProperties, items, minimum, $ref within the document,
// anyOf, oneOf) and refuses a schema that uses any other that constrains
// values, so that a constraint is never silently passed over.

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace solmet::cli::testing {

struct SchemaError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What is wrong with `value` by the schema at `pointer` ("#/$defs/reach")
// of the document `root`: one line per fault, naming where it is in the
// value ("/points/3/order: 0 is below the minimum 1"); empty when it
// conforms. Throws SchemaError for a keyword this check does not know or a
// $ref that leads nowhere.
std::vector<std::string> schema_faults(const nlohmann::json& root, std::string_view pointer,
                                       const nlohmann::json& value);

// The schema installed with solmet-cli, read once from the source tree.
const nlohmann::json& solmet_cli_schema();

} // namespace solmet::cli::testing
