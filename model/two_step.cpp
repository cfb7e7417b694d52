#include "two_step.hpp"

#include "field_text.hpp"

#include <cmath>
#include <stdexcept>

namespace solmet {

namespace {

// The form passes numbers from one step to the next through its fields: the
// value read back from a field is what its text says, not what was computed.
double read_back(const std::string& shown) {
    const std::optional<double> value = text::parse_number(shown);
    if (!value) throw std::logic_error("a display text does not read back: \"" + shown + "\"");
    return *value;
}

double drop_area(const Drop& drop) {
    switch (drop.shape) {
    case Shape::rectangle:
        return calculate_area_rectangle(drop.length, drop.width);
    case Shape::ellipse:
        return calculate_area_ellipse(drop.r1, drop.r2);
    case Shape::circle:
        return calculate_area_circle(drop.radius);
    }
    throw std::logic_error("unknown drop shape");
}

// The misapplication length: the drop's longest dimension.
double misapplication_length(const Drop& drop) {
    switch (drop.shape) {
    case Shape::rectangle:
        return misapplication_length_rectangle(drop.length, drop.width);
    case Shape::ellipse:
        return misapplication_length_ellipse(drop.r1, drop.r2);
    case Shape::circle:
        return misapplication_length_circle(drop.radius);
    }
    throw std::logic_error("unknown drop shape");
}

} // namespace

const std::vector<Product>& catalogue() {
    static const std::vector<Product> products = products_json_to_array(products_json);
    return products;
}

const char* shape_name(Shape shape) {
    switch (shape) {
    case Shape::rectangle:
        return "rectangle";
    case Shape::ellipse:
        return "ellipse";
    case Shape::circle:
        return "circle";
    }
    return "?";
}

LoadResult compute_load(const LoadInputs& in) {
    const Product& product = catalogue().at(in.product);
    LoadResult out;
    out.historic = product.historic;
    // The form shows the product's values in plain display and computes with
    // what it reads back; the shortest text reads back to the same double.
    out.mix_ratio = read_back(text::shortest(product.mix_ratio));
    out.toxicity = read_back(text::shortest(product.toxicity));
    out.area = drop_area(in.drop);
    out.area_text = text::rounded(out.area, 1);
    // The load is computed from the full-precision area, not the one shown.
    out.load = calculate_load(out.mix_ratio, in.rate, out.area);
    out.load_text = text::rounded(out.load, 1);
    out.misapplication_length = misapplication_length(in.drop);
    return out;
}

ReachResult compute_reach(const ReachInputs& in) {
    ReachResult out;
    const Stream& s = in.stream;
    out.discharge = calculate_discharge(s.depth, s.width, s.velocity);
    out.discharge_text = text::rounded(out.discharge, 2);
    const double slope = s.slope_pct ? *s.slope_pct * pct_to_ftft : 0.0;
    out.trace = SOLMET_spilltrace(in.load, s.width, s.depth, s.velocity, in.misapplication_length,
                                  slope, in.toxicity);
    const double temax = out.trace.temax;
    const double L3 = out.trace.L3;
    if (!std::isfinite(temax) || !std::isfinite(L3)) {
        // The model promises a typed error instead; never print "nan" hours.
        throw ModelError("the model gave no finite result (exposure time " + text::shortest(temax) +
                         " s, affected reach " + text::shortest(L3) + " ft)");
    }
    out.hours = temax * sec_to_hour;
    out.exposure_hours_text = text::scaled2(out.hours);
    out.reach_length_text = text::whole(L3);
    return out;
}

RunResult compute_run(const RunInputs& in) {
    RunResult out;
    out.load = compute_load(in.load);
    out.reach_inputs.load = read_back(out.load.load_text);
    if (out.reach_inputs.load == 0) throw NothingToCompute();
    out.reach_inputs.stream = in.stream;
    out.reach_inputs.misapplication_length = out.load.misapplication_length;
    out.reach_inputs.toxicity = out.load.toxicity;
    out.reach = compute_reach(out.reach_inputs);
    return out;
}

} // namespace solmet
