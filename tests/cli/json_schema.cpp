#include "json_schema.hpp"

#include <algorithm>
#include <fstream>
#include <set>

namespace solmet::cli::testing {

namespace {

using nlohmann::json;

// Keywords that say something about a value but constrain nothing.
const std::set<std::string> annotations = {"$schema", "$id",         "$defs",     "$comment",
                                           "title",   "description", "x-unstable"};
const std::set<std::string> known = {
    "type",  "const",   "enum", "properties", "required", "additionalProperties",
    "items", "minimum", "$ref", "anyOf",      "oneOf"};

bool has_type(const json& value, const std::string& type) {
    if (type == "null") return value.is_null();
    if (type == "boolean") return value.is_boolean();
    if (type == "object") return value.is_object();
    if (type == "array") return value.is_array();
    if (type == "string") return value.is_string();
    if (type == "number") return value.is_number();
    if (type == "integer") {
        return value.is_number_integer() ||
               (value.is_number_float() &&
                value.get<double>() == static_cast<long long>(value.get<double>()));
    }
    throw SchemaError("unknown type \"" + type + "\"");
}

std::string shown(const json& value) {
    std::string s = value.dump();
    return s.size() > 60 ? s.substr(0, 57) + "..." : s;
}

class Checker {
  public:
    explicit Checker(const json& root) : root_(root) {}

    void check(const json& schema, const json& value, const std::string& where,
               std::vector<std::string>& faults) const {
        if (schema.is_boolean()) {
            if (!schema.get<bool>()) faults.push_back(where + ": no value is allowed here");
            return;
        }
        for (const auto& [keyword, _] : schema.items()) {
            if (!annotations.contains(keyword) && !known.contains(keyword))
                throw SchemaError("the check does not know the keyword " + keyword);
        }
        const std::string at = where.empty() ? "/" : where;
        if (schema.contains("$ref")) check(resolve(schema["$ref"]), value, where, faults);
        if (schema.contains("type")) {
            const json& t = schema["type"];
            const std::vector<std::string> types =
                t.is_array() ? t.get<std::vector<std::string>>() : std::vector<std::string>{t};
            if (std::none_of(types.begin(), types.end(),
                             [&](const std::string& type) { return has_type(value, type); })) {
                faults.push_back(at + ": " + shown(value) + " is not of type " + t.dump());
                return;
            }
        }
        if (schema.contains("const") && value != schema["const"])
            faults.push_back(at + ": " + shown(value) + " is not " + schema["const"].dump());
        if (schema.contains("enum")) {
            const json& e = schema["enum"];
            if (std::find(e.begin(), e.end(), value) == e.end())
                faults.push_back(at + ": " + shown(value) + " is not one of " + e.dump());
        }
        if (schema.contains("minimum") && value.is_number() &&
            value.get<double>() < schema["minimum"].get<double>())
            faults.push_back(at + ": " + shown(value) + " is below the minimum " +
                             schema["minimum"].dump());
        if (value.is_object()) check_object(schema, value, where, faults);
        if (value.is_array() && schema.contains("items")) {
            for (std::size_t i = 0; i < value.size(); ++i)
                check(schema["items"], value[i], where + "/" + std::to_string(i), faults);
        }
        if (schema.contains("anyOf")) check_alternatives(schema["anyOf"], false, value, at, faults);
        if (schema.contains("oneOf")) check_alternatives(schema["oneOf"], true, value, at, faults);
    }

    const json& resolve(const json& ref) const {
        const std::string r = ref.get<std::string>();
        if (!r.starts_with("#")) throw SchemaError("$ref outside the document: " + r);
        try {
            return root_.at(json::json_pointer(r.substr(1)));
        } catch (const json::exception&) {
            throw SchemaError("$ref leads nowhere: " + r);
        }
    }

  private:
    void check_object(const json& schema, const json& value, const std::string& where,
                      std::vector<std::string>& faults) const {
        const json empty = json::object();
        const json& properties = schema.contains("properties") ? schema["properties"] : empty;
        if (schema.contains("required")) {
            for (const json& name : schema["required"]) {
                if (!value.contains(name.get<std::string>()))
                    faults.push_back((where.empty() ? "/" : where) + ": " + name.dump() +
                                     " is missing");
            }
        }
        for (const auto& [name, member] : value.items()) {
            const std::string at = where + "/" + name;
            if (properties.contains(name)) {
                check(properties[name], member, at, faults);
            } else if (schema.contains("additionalProperties")) {
                const json& extra = schema["additionalProperties"];
                if (extra.is_boolean() && !extra.get<bool>()) {
                    faults.push_back(at + ": a key the schema does not name");
                } else {
                    check(extra, member, at, faults);
                }
            }
        }
    }

    void check_alternatives(const json& alternatives, bool exactly_one, const json& value,
                            const std::string& at, std::vector<std::string>& faults) const {
        std::size_t matching = 0;
        std::vector<std::string> closest;
        for (const json& alternative : alternatives) {
            std::vector<std::string> f;
            check(alternative, value, at == "/" ? "" : at, f);
            if (f.empty()) {
                ++matching;
            } else if (closest.empty() || f.size() < closest.size()) {
                closest = f;
            }
        }
        if (matching == 0) {
            faults.push_back(at + ": matches none of the alternatives; the closest says:");
            faults.insert(faults.end(), closest.begin(), closest.end());
        } else if (exactly_one && matching > 1) {
            faults.push_back(at + ": matches " + std::to_string(matching) +
                             " alternatives of a oneOf");
        }
    }

    const json& root_;
};

} // namespace

std::vector<std::string> schema_faults(const json& root, std::string_view pointer,
                                       const json& value) {
    const Checker checker(root);
    std::vector<std::string> faults;
    checker.check(checker.resolve(json(std::string(pointer))), value, "", faults);
    return faults;
}

const json& solmet_cli_schema() {
    static const json schema = [] {
        std::ifstream in(SOLMET_CLI_SCHEMA);
        if (!in) throw SchemaError("cannot read " SOLMET_CLI_SCHEMA);
        return json::parse(in);
    }();
    return schema;
}

} // namespace solmet::cli::testing
