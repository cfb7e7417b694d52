/*
 * Holds the built-in product list as JSON text and reads JSON of that shape into Product records.
 * products_json_to_array parses the text and passes each object through product_json_typecast,
 * which has decimal_value turn the number texts into doubles. Failures come out as exceptions, so
 * a caller gets the whole list or none of it.
 */
#include "catalogue.hpp"

#include "decimal_chars.hpp"

#include <charconv>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace solmet {

// Numbers and flags are written as strings because the conversion below expects them so. The first
// entry, with zeros for both numbers, is read like the rest and becomes element 0 of the array.
const std::string_view products_json = R"json([
  {"name": "Select Product", "mix_ratio": "0", "toxicity": "0", "historic": "False"},
  {"name": "Phos-Chek MVP-Fx", "mix_ratio": "0.96", "toxicity": "202.4", "historic": "False"},
  {"name": "Phos-Chek MVP-F", "mix_ratio": "0.95", "toxicity": "245.4", "historic": "False"},
  {"name": "Phos-Chek 259-Fx", "mix_ratio": "1.01", "toxicity": "86.0", "historic": "False"},
  {"name": "Phos-Chek LC-95A-R", "mix_ratio": "1.91", "toxicity": "38.6", "historic": "False"},
  {"name": "Phos-Chek LC-95A-Fx", "mix_ratio": "1.91", "toxicity": "39.9", "historic": "False"},
  {"name": "Phos-Chek LC-95A-F", "mix_ratio": "1.91", "toxicity": "22.5", "historic": "False"},
  {"name": "Phos-Chek D75-F - Historic", "mix_ratio": "1.20", "toxicity": "156.0", "historic": "True"},
  {"name": "Phos-Chek D75-R - Historic", "mix_ratio": "1.20", "toxicity": "178.0", "historic": "True"},
  {"name": "Phos-Chek G75-F - Historic", "mix_ratio": "1.12", "toxicity": "100.0", "historic": "True"},
  {"name": "Phos-Chek G75-W - Historic", "mix_ratio": "1.12", "toxicity": "100.0", "historic": "True"},
  {"name": "Phos-Chek P100-F - Historic", "mix_ratio": "1.00", "toxicity": "149.0", "historic": "True"},
  {"name": "Phos-Chek 259-F - Historic", "mix_ratio": "1.14", "toxicity": "15.0", "historic": "True"},
  {"name": "Phos-Chek LC-95A-R of F - Historic", "mix_ratio": "1.89", "toxicity": "22.5", "historic": "True"}
])json";

namespace {

// The double nearest to a decimal text, whole text consumed.
double decimal_value(const nlohmann::json& value) {
    // Throws when the JSON value is not a string, so a plain 0.96 without quotes is refused.
    const auto& text = value.get_ref<const std::string&>();
    double result = 0.0;
    const auto [end, ec] = text::read_double(text.data(), text.data() + text.size(), result);
    // Checking the end as well as the error code refuses text with something after the number,
    // such as "1.20 g".
    if (ec != std::errc{} || end != text.data() + text.size())
        throw std::invalid_argument("catalogue number is not decimal text: " + text);
    return result;
}

} // namespace

// Works on its own copy and skips absent keys. Convert an object only once: its numbers are no
// longer strings afterwards, and decimal_value would throw.
nlohmann::json product_json_typecast(nlohmann::json obj) {
    if (obj.contains("mix_ratio")) obj["mix_ratio"] = decimal_value(obj["mix_ratio"]);
    if (obj.contains("toxicity")) obj["toxicity"] = decimal_value(obj["toxicity"]);
    // Only the exact string "False" gives false; any other value, "True" among them, gives true.
    if (obj.contains("historic")) obj["historic"] = !(obj["historic"] == "False");
    return obj;
}

std::vector<Product> products_json_to_array(std::string_view text) {
    const auto array = nlohmann::json::parse(text);
    std::vector<Product> products;
    products.reserve(array.size());
    for (const auto& raw : array) {
        const auto obj = product_json_typecast(raw);
        // at() throws for a missing key, which the conversion above lets pass; operator[] on a
        // const object would be undefined there.
        products.push_back(
            Product{obj.at("name").get<std::string>(), obj.at("mix_ratio").get<double>(),
                    obj.at("toxicity").get<double>(), obj.at("historic").get<bool>()});
    }
    return products;
}

} // namespace solmet
