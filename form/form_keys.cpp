#include "form_keys.hpp"

#include <array>
#include <utility>

namespace solmet::form {

namespace {

// The labels of the form's layout, by key. The window's test holds its
// layout's labels to these.
constexpr std::array<std::pair<const char*, const char*>, 18> labels{{
    {"drop_length_ft", "Length (feet)"},
    {"drop_width_ft", "Width (feet)"},
    {"r1_ft", "Semiminor Axis R1 (feet)"},
    {"r2_ft", "Semimajor Axis R2 (feet)"},
    {"radius_ft", "Radius (feet)"},
    {"rate_gal_per_100ft2", "Application Rate (gallons per 100 square feet)"},
    {mix_ratio_key, "Mix Ratio of tank mix (pounds per gallon)"},
    {"area_ft2", "Area (square feet)"},
    {"load_lb", "Load of tank mix delivered to stream (pounds)"},
    {"width_ft", "Stream Width (feet)"},
    {"depth_ft", "Stream Depth (feet)"},
    {"velocity_ft_s", "Stream Velocity (feet per second)"},
    {"slope_pct", "Slope (percent)"},
    {casefile::mean_annual_flow_key, "Mean Annual Discharge (cfs)"},
    {"discharge_cfs", "Discharge (cubic feet per second)"},
    {toxicity_key, "Toxicity Value (mg / L)*"},
    {"exposure_hours", "Maximum exposure time over toxicity value (hours)"},
    {"reach_ft", "Affected reach length (feet)"},
}};

const std::vector<std::string> step2_results{"exposure_hours", "reach_ft"};

std::vector<std::string> joined(std::vector<std::string> first,
                                const std::vector<std::string>& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

bool filled(const std::map<std::string, std::string>& texts, const std::string& key) {
    const auto it = texts.find(key);
    return it != texts.end() && !it->second.empty();
}

} // namespace

std::string label(std::string_view key) {
    for (const auto& [k, text] : labels)
        if (key == k) return text;
    return std::string(key);
}

const std::vector<std::string>& shape_texts() {
    static const std::vector<std::string> texts{"Select Errant Drop Shape", "Rectangle", "Ellipse",
                                                "Circle"};
    return texts;
}

std::vector<std::string> dimension_keys(std::string_view shape) {
    if (shape == "Rectangle") return {"drop_length_ft", "drop_width_ft"};
    if (shape == "Ellipse") return {"r1_ft", "r2_ft"};
    if (shape == "Circle") return {"radius_ft"};
    return {};
}

std::vector<std::string> cleared_by(std::string_view key) {
    // A new shape makes every dimension and every result of the old one stale.
    if (key == "shape")
        return joined({"drop_length_ft", "drop_width_ft", "r1_ft", "r2_ft", "radius_ft", "area_ft2",
                       "load_lb"},
                      step2_results);
    for (const char* dimension : {"drop_length_ft", "drop_width_ft", "r1_ft", "r2_ft", "radius_ft"})
        if (key == dimension) return joined({"area_ft2", "load_lb"}, step2_results);
    // The area does not depend on the rate or the product; the load and all
    // of Step 2 do.
    if (key == "rate_gal_per_100ft2" || key == "product") return joined({"load_lb"}, step2_results);
    if (key == "width_ft" || key == "depth_ft" || key == "velocity_ft_s")
        return joined({"discharge_cfs"}, step2_results);
    // The discharge does not depend on the slope; the shear velocity does.
    if (key == "slope_pct") return step2_results;
    // Neither does the model's reach depend on the mean annual discharge; the
    // field-data estimate beside it does, and goes with Step 2's results.
    if (key == casefile::mean_annual_flow_key) return step2_results;
    return {};
}

text::FieldNeed need(std::string_view input_key) {
    return input_key == "slope_pct" ? text::FieldNeed::optional_non_negative
                                    : text::FieldNeed::positive;
}

bool load_inputs_filled(const casefile::Case& form) {
    const std::vector<std::string> dimensions = dimension_keys(form.shape);
    if (dimensions.empty() || form.product.empty()) return false;
    for (const std::string& key : dimensions)
        if (!filled(form.inputs, key)) return false;
    return filled(form.inputs, "rate_gal_per_100ft2");
}

bool length_inputs_filled(const casefile::Case& form) {
    return filled(form.results, "load_lb") && filled(form.inputs, "width_ft") &&
           filled(form.inputs, "depth_ft") && filled(form.inputs, "velocity_ft_s");
}

} // namespace solmet::form
