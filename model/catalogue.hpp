#pragma once
// The built-in catalogue of fire-retardant products.

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace solmet {

// One catalogue record. Position in the catalogue = index in the product list.
struct Product {
    std::string name;       // label shown in the product list
    double mix_ratio = 0.0; // lb of product per gallon of tank mix
    double toxicity = 0.0;  // toxicity value Ct, mg/L (10 % of the 96-h LC50)
    bool historic = false;  // true for products that should no longer be used
};

// The catalogue as compiled-in JSON text: an array of 14 objects whose values
// are all JSON strings ("name", "mix_ratio", "toxicity", "historic").
extern const std::string_view products_json;

// Converts one catalogue object in place of its string values: "mix_ratio" and
// "toxicity" become the doubles their decimal text denotes; "historic" becomes
// false for exactly the text "False" and true for anything else. Absent keys
// stay absent. Returns the converted object.
nlohmann::json product_json_typecast(nlohmann::json obj);

// Parses a catalogue text, passing every object through product_json_typecast,
// in array order. Throws nlohmann::json::exception on malformed text (the
// built-in text always parses).
std::vector<Product> products_json_to_array(std::string_view text);

} // namespace solmet
