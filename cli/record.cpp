#include "record.hpp"

#include "channel_slope.hpp"
#include "echo.hpp"
#include "field_check.hpp"
#include "field_text.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <optional>
#include <vector>

namespace solmet::cli {

using nlohmann::json;

namespace {

using Keys = std::vector<const char*>;

// A value written back into a message, cut short and made printable so that
// one wild cell cannot flood an output line or drive a terminal.
std::string shown(std::string_view text) {
    return quoted_echo(text);
}

std::string joined(const std::vector<std::string>& names, const char* last_separator) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += i + 1 == names.size() ? last_separator : ", ";
        out += names[i];
    }
    return out;
}

std::string named(const Keys& keys, const InputNamer& name, const char* last_separator) {
    std::vector<std::string> names;
    for (const char* k : keys)
        names.push_back(name(k));
    return joined(names, last_separator);
}

// The value as the user gave it: a text as typed, a JSON number as written.
std::string typed(const json& record, const char* k) {
    const json& value = record.at(k);
    return value.is_string() ? value.get<std::string>() : value.dump();
}

// "a" or "an", for a shape's name.
std::string with_article(std::string_view noun) {
    const bool vowel =
        !noun.empty() && std::string_view("aeiou").find(noun.front()) != std::string_view::npos;
    return (vowel ? "an " : "a ") + std::string(noun);
}

bool given(const json& record, const char* k) {
    const auto it = record.find(k);
    if (it == record.end() || it->is_null()) return false;
    return !(it->is_string() && it->get_ref<const std::string&>().empty());
}

void require(const json& record, const Keys& keys, const InputNamer& name) {
    Keys missing;
    for (const char* k : keys) {
        if (!given(record, k)) missing.push_back(k);
    }
    if (!missing.empty()) throw InputProblem("missing " + named(missing, name, " and "));
}

double number(const json& record, const char* k, const InputNamer& name) {
    const json& value = record.at(k);
    if (value.is_number()) return value.get<double>();
    if (value.is_string()) {
        const std::string& t = value.get_ref<const std::string&>();
        // A number written in full beyond the doubles would reach the model as
        // inf or 0, and be refused for what the user never typed.
        if (text::beyond_doubles(t) == text::Beyond::too_large)
            throw InputOutOfRange(name(k) + ": " + shown(t) +
                                  " is too large to compute with: give at most 1.8e308");
        if (const std::optional<double> x = text::parse_number(t)) return *x;
        throw InputProblem(name(k) + ": " + shown(t) + " is not a number");
    }
    throw InputProblem(name(k) + " must be a number, not " + kind_of(value));
}

std::optional<double> optional_number(const json& record, const char* k, const InputNamer& name) {
    if (!given(record, k)) return std::nullopt;
    return number(record, k, name);
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

constexpr std::array shapes{Shape::rectangle, Shape::ellipse, Shape::circle};

Keys with(Keys keys, const Keys& more) {
    keys.insert(keys.end(), more.begin(), more.end());
    return keys;
}

const Keys stream_keys{key::width, key::depth, key::velocity};
const Keys product_keys{key::product, key::rate};

// A value that must be a finite number of `unit`, 0 or more. Throws
// InputOutOfRange naming the input as the user gave it. Further inputs with
// bounds of their own are checked beside the drop's.
void require_size(double x, const json& record, const char* k, const char* unit,
                  const InputNamer& name) {
    if (std::isfinite(x) && x >= 0) return;
    throw InputOutOfRange(name(k) + " must be a finite number of " + unit + ", 0 or more, not " +
                          shown(typed(record, k)));
}

// A stream or reach value the model divides and multiplies by others: a
// positive one below text::smallest_positive (a width of 1e-320 ft) leaves it
// no finite result, so it is refused here, where the message can name it.
// Zero, negative and infinite values are the model's to refuse.
void require_computable(double x, const json& record, const char* k, const char* unit,
                        const InputNamer& name) {
    if (!(x > 0 && x < text::smallest_positive)) return;
    throw InputOutOfRange(name(k) + ": " + shown(typed(record, k)) + " " + unit +
                          " is too small to compute with: give at least " +
                          text::shortest(text::smallest_positive) + " " + unit);
}

// A stream value that must be a positive, finite number, refused here, as the
// slope is, where the message can name the field (and a case its file); the
// model would say "The stream width (feet) must be a positive number" of no
// input in particular.
void require_positive(double x, const json& record, const char* k, const char* unit,
                      const InputNamer& name) {
    if (std::isfinite(x) && x > 0) return;
    throw InputOutOfRange(name(k) + " must be a positive number of " + unit + ", not " +
                          shown(typed(record, k)));
}

// Sizes and rate of step 1. The form's arithmetic would turn a negative
// radius into a positive load and a NaN into "nan" results, so they are
// refused here, where the message can still name what the user typed.
void check_drop_and_rate(const LoadInputs& in, const json& record, const InputNamer& name) {
    const char* const feet = "feet";
    switch (in.drop.shape) {
    case Shape::rectangle:
        require_size(in.drop.length, record, key::drop_length, feet, name);
        require_size(in.drop.width, record, key::drop_width, feet, name);
        break;
    case Shape::ellipse:
        require_size(in.drop.r1, record, key::r1, feet, name);
        require_size(in.drop.r2, record, key::r2, feet, name);
        break;
    case Shape::circle:
        require_size(in.drop.radius, record, key::radius, feet, name);
        break;
    }
    require_size(in.rate, record, key::rate, "gallons per 100 sq ft", name);
    // Finite sizes can still overflow the area or the load (a radius of
    // 1e200 ft); the form would show "inf".
    const LoadResult load = compute_load(in);
    if (!std::isfinite(load.area) || !std::isfinite(load.load)) {
        throw InputOutOfRange(
            named(with(dimension_keys(in.drop.shape), {key::rate}), name, " and ") +
            " give a load too large to compute (" + text::shortest(load.load) + " lb)");
    }
}

// The load inputs once every required key is known to be there.
LoadInputs parse_load(const json& record, Shape shape, const InputNamer& name) {
    LoadInputs in;
    in.drop.shape = shape;
    switch (shape) {
    case Shape::rectangle:
        in.drop.length = number(record, key::drop_length, name);
        in.drop.width = number(record, key::drop_width, name);
        break;
    case Shape::ellipse:
        in.drop.r1 = number(record, key::r1, name);
        in.drop.r2 = number(record, key::r2, name);
        break;
    case Shape::circle:
        in.drop.radius = number(record, key::radius, name);
        break;
    }
    in.product = find_product(record.at(key::product), name(key::product));
    in.rate = number(record, key::rate, name);
    check_drop_and_rate(in, record, name);
    return in;
}

// Q/Qa or the mean annual discharge, for the field relation: each a finite
// number above 0, and not both, since one gives the other.
void read_mean_flow_inputs(Stream& s, const json& record, const InputNamer& name) {
    const auto positive = [&](const char* k, const char* what) {
        std::optional<double> v = optional_number(record, k, name);
        if (v && !(std::isfinite(*v) && *v > 0))
            throw InputOutOfRange(name(k) + " must be a finite number" + what +
                                  " greater than 0, not " + shown(typed(record, k)));
        return v;
    };
    s.q_ratio = positive(key::q_ratio, "");
    s.mean_annual_flow_cfs = positive(key::mean_annual_flow, " of cfs");
    if (s.q_ratio && s.mean_annual_flow_cfs)
        throw InputProblem("give " + name(key::q_ratio) + " or " + name(key::mean_annual_flow) +
                           ", not both: the one gives the other");
}

Stream parse_stream(const json& record, const InputNamer& name) {
    Stream s;
    s.width = number(record, key::width, name);
    s.depth = number(record, key::depth, name);
    s.velocity = number(record, key::velocity, name);
    require_positive(s.width, record, key::width, "feet", name);
    require_positive(s.depth, record, key::depth, "feet", name);
    require_positive(s.velocity, record, key::velocity, "feet per second", name);
    require_computable(s.width, record, key::width, "ft", name);
    require_computable(s.depth, record, key::depth, "ft", name);
    require_computable(s.velocity, record, key::velocity, "ft/s", name);
    s.slope_pct = optional_number(record, key::slope, name);
    if (s.slope_pct && !slope_usable(*s.slope_pct)) {
        const json& typed = record.at(key::slope);
        throw InputProblem(slope_refusal(name(key::slope), typed.is_string()
                                                               ? typed.get_ref<const std::string&>()
                                                               : typed.dump()));
    }
    read_mean_flow_inputs(s, record, name);
    return s;
}

const Keys reach_only{key::load, key::misapplication_length, key::toxicity};
const Keys drop_only{key::shape, key::drop_length, key::drop_width, key::r1,
                     key::r2,    key::radius,      key::product,    key::rate};

bool known_key(const std::string& k) {
    const auto in = [&](const Keys& keys) {
        return std::any_of(keys.begin(), keys.end(), [&](const char* x) { return k == x; });
    };
    return k == key::id || k == key::slope || k == key::q_ratio || k == key::mean_annual_flow ||
           in(stream_keys) || in(reach_only) || in(drop_only);
}

} // namespace

Keys dimension_keys(Shape shape) {
    switch (shape) {
    case Shape::rectangle:
        return {key::drop_length, key::drop_width};
    case Shape::ellipse:
        return {key::r1, key::r2};
    case Shape::circle:
        return {key::radius};
    }
    return {};
}

// The shape, in any case, and no dimension of another shape: the form
// disables and empties those fields, so a value there is a mistake.
Shape read_shape(const json& record, const InputNamer& name) {
    require(record, {key::shape}, name);
    const json& value = record.at(key::shape);
    const std::string t = value.is_string() ? value.get<std::string>() : value.dump();
    const auto it = std::find_if(shapes.begin(), shapes.end(),
                                 [&](Shape s) { return same_ignoring_case(t, shape_name(s)); });
    if (it == shapes.end()) {
        throw InputProblem(name(key::shape) + " must be rectangle, ellipse or circle, not " +
                           shown(t));
    }
    for (const Shape other : shapes) {
        if (other == *it) continue;
        for (const char* k : dimension_keys(other)) {
            if (given(record, k)) {
                throw InputProblem(name(k) + " is not a dimension of " +
                                   with_article(shape_name(*it)) + " (it takes " +
                                   named(dimension_keys(*it), name, " and ") + ")");
            }
        }
    }
    return *it;
}

std::string kind_of(const json& value) {
    const std::string type = value.type_name();
    return (type.find_first_of("aeiou") == 0 ? "an " : "a ") + type;
}

std::string key_as_is(std::string_view key) {
    return std::string(key);
}

std::size_t find_product(const json& value, const std::string& name) {
    const std::vector<Product>& products = catalogue();
    const std::string last = std::to_string(products.size() - 1);
    const std::string placeholder = name + " 0 is the placeholder \"" + products.front().name +
                                    "\": choose a product from 1 to " + last;
    double index = 0;
    if (value.is_string()) {
        const std::string& t = value.get_ref<const std::string&>();
        for (std::size_t i = 0; i < products.size(); ++i) {
            if (products[i].name != t) continue;
            if (i == 0) throw InputProblem(placeholder);
            return i;
        }
        const std::optional<double> x = text::parse_number(t);
        if (!x) {
            throw InputProblem(name + ": no product is named " + shown(t) +
                               " (give its exact name or its index from 1 to " + last +
                               "; solmet-cli products lists them)");
        }
        index = *x;
    } else if (value.is_number()) {
        index = value.get<double>();
    } else {
        throw InputProblem(name + " must be a product name or index, not " + kind_of(value));
    }
    if (index == 0) throw InputProblem(placeholder);
    if (!(index >= 1 && index <= static_cast<double>(products.size() - 1)) ||
        index != std::floor(index)) {
        const std::string as_given = value.is_string() ? value.get<std::string>() : value.dump();
        throw InputProblem(name + ": " + shown(as_given) + " is not a product index (1 to " + last +
                           ")");
    }
    return static_cast<std::size_t>(index);
}

LoadInputs read_load_inputs(const json& record, const InputNamer& name) {
    const Shape shape = read_shape(record, name);
    require(record, with(dimension_keys(shape), product_keys), name);
    return parse_load(record, shape, name);
}

ReachInputs read_reach_inputs(const json& record, const InputNamer& name) {
    require(record,
            {key::load, key::width, key::depth, key::velocity, key::misapplication_length,
             key::toxicity},
            name);
    ReachInputs in;
    in.load = number(record, key::load, name);
    in.stream = parse_stream(record, name);
    in.misapplication_length = number(record, key::misapplication_length, name);
    in.toxicity = number(record, key::toxicity, name);
    require_computable(in.load, record, key::load, "lb", name);
    require_computable(in.misapplication_length, record, key::misapplication_length, "ft", name);
    require_computable(in.toxicity, record, key::toxicity, "mg/L", name);
    return in;
}

RunInputs read_run_inputs(const json& record, const InputNamer& name) {
    const Shape shape = read_shape(record, name);
    require(record, with(with(dimension_keys(shape), product_keys), stream_keys), name);
    RunInputs in;
    in.load = parse_load(record, shape, name);
    in.stream = parse_stream(record, name);
    return in;
}

Scenario read_scenario(const json& record) {
    if (!record.is_object()) {
        throw InputProblem("a scenario is a JSON object of named inputs, not " + kind_of(record));
    }
    for (const auto& item : record.items()) {
        if (!known_key(item.key())) throw InputProblem("unknown key " + shown(item.key()));
    }
    if (given(record, key::shape)) {
        for (const char* k : reach_only) {
            if (given(record, k)) {
                throw InputProblem(std::string(k) +
                                   " does not go with a shape: a line with a drop takes its load, "
                                   "misapplication length and toxicity value from the drop and "
                                   "the product");
            }
        }
        return read_run_inputs(record, key_as_is);
    }
    for (const char* k : drop_only) {
        if (given(record, k)) {
            throw InputProblem("missing shape: the line gives " + std::string(k) +
                               ", which only a line with a drop takes");
        }
    }
    return read_reach_inputs(record, key_as_is);
}

Stream read_mean_flow(const json& record, const InputNamer& name) {
    Stream s;
    read_mean_flow_inputs(s, record, name);
    return s;
}

} // namespace solmet::cli
