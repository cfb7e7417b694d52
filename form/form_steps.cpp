#include "form_steps.hpp"

#include "catalogue.hpp"
#include "channel_slope.hpp"
#include "field_check.hpp"
#include "field_flow.hpp"
#include "field_text.hpp"
#include "form_keys.hpp"
#include "load_quantities.hpp"
#include "model_error.hpp"
#include "spill_driver.hpp"
#include "two_step.hpp"
#include "visible.hpp"

#include <cmath>
#include <exception>
#include <stdexcept>

namespace solmet::form {

namespace {

// A field whose text is no number: the refusal that names it by its label,
// its controls (a bidirectional override included) shown as escapes.
struct NotANumber {
    std::string message;
};

std::string text_of(const std::map<std::string, std::string>& texts, const std::string& key) {
    const auto it = texts.find(key);
    return it == texts.end() ? std::string() : it->second;
}

double number(const std::string& key, const std::string& typed) {
    if (const auto value = text::parse_number(typed)) return *value;
    throw NotANumber{label(key) + " is not a number: \"" + text::visible_utf8(typed) + "\""};
}

double input(const casefile::Case& form, const std::string& key) {
    return number(key, text_of(form.inputs, key));
}

Refusal error(std::string text) {
    return Refusal{"Error", std::move(text), false};
}

StepAnswer refused(std::string text, std::vector<std::string> cleared = {}) {
    StepAnswer answer;
    answer.cleared = std::move(cleared);
    answer.refusal = error(std::move(text));
    return answer;
}

// The product of the list by catalogue name; null for the placeholder (the
// catalogue's first record, which names no product) and for an unknown name.
const Product* product_of(const casefile::Case& form) {
    const std::vector<Product>& products = catalogue();
    for (std::size_t i = 1; i < products.size(); ++i)
        if (products[i].name == form.product) return &products[i];
    return nullptr;
}

// The product's figures as its fields show them, read back as the window
// reads them: shortest() round-trips, so these are the catalogue's doubles.
double shown_figure(const std::string& key, double value) {
    return number(key, text::shortest(value));
}

// Area (ft^2) and misapplication length (ft) of the chosen shape.
std::pair<double, double> drop_size(const casefile::Case& form) {
    if (form.shape == "Rectangle") {
        const double length = input(form, "drop_length_ft");
        const double width = input(form, "drop_width_ft");
        return {calculate_area_rectangle(length, width),
                misapplication_length_rectangle(length, width)};
    }
    if (form.shape == "Ellipse") {
        const double r1 = input(form, "r1_ft");
        const double r2 = input(form, "r2_ft");
        return {calculate_area_ellipse(r1, r2), misapplication_length_ellipse(r1, r2)};
    }
    const double radius = input(form, "radius_ft");
    return {calculate_area_circle(radius), misapplication_length_circle(radius)};
}

// The first dimension or rate that makes no drop (negative, infinite, or
// too small to compute with), as the field's mark says it. Zero passes.
std::optional<std::string> drop_refusal(const casefile::Case& form) {
    std::vector<std::string> keys = dimension_keys(form.shape);
    keys.push_back("rate_gal_per_100ft2");
    for (const std::string& key : keys) {
        const std::string typed = text_of(form.inputs, key);
        const auto problem = text::field_problem(typed, text::FieldNeed::positive);
        const auto value = text::parse_number(typed);
        if (!problem || (value && *value == 0)) continue;
        return label(key) + ", \"" + typed + "\": " + *problem;
    }
    return std::nullopt;
}

// The first stream field whose number is written beyond the doubles: its
// discharge would read "inf" (or 0) and the model would be told of a number
// the user never typed.
std::optional<std::string> stream_refusal(const casefile::Case& form) {
    for (const char* key : {"width_ft", "depth_ft", "velocity_ft_s"}) {
        const std::string typed = text_of(form.inputs, key);
        if (text::beyond_doubles(typed) == text::Beyond::within) continue;
        return label(key) + ", \"" + text::visible_utf8(typed) +
               "\": " + *text::field_problem(typed, text::FieldNeed::positive);
    }
    return std::nullopt;
}

} // namespace

SpillTrace model_tracer(double M, double B, double H, double U, double Ls, double S0, double Ct) {
    return SOLMET_spilltrace(M, B, H, U, Ls, S0, Ct);
}

StepAnswer compute_load(const casefile::Case& form) {
    const auto filled = [&](const std::string& key) { return !text_of(form.inputs, key).empty(); };
    const std::vector<std::string> dimensions = dimension_keys(form.shape);
    bool dimensions_entered = !dimensions.empty();
    for (const std::string& key : dimensions)
        dimensions_entered = dimensions_entered && filled(key);
    const Product* product = product_of(form);

    if (dimensions.empty()) return refused("Choose an Errant Drop Shape!");
    if (!dimensions_entered) return refused("Input drop shape dimensions!");
    if (!product) return refused("Choose a Product!");
    if (!filled("rate_gal_per_100ft2")) return refused("Input an application rate!");

    double area = 0, mix_ratio = 0, rate = 0;
    try {
        // Every input is read before any field is written, so that a typing
        // slip in the rate leaves no area on screen without its load.
        area = drop_size(form).first;
        mix_ratio = shown_figure(mix_ratio_key, product->mix_ratio);
        rate = input(form, "rate_gal_per_100ft2");
    } catch (const NotANumber& refusal) {
        return refused(refusal.message);
    }
    // A negative or infinite size or rate makes no drop: the area and load it
    // would give ("-0.1") are no result.
    if (const auto refusal = drop_refusal(form)) return refused(*refusal, {"area_ft2", "load_lb"});

    StepAnswer answer;
    answer.shown["area_ft2"] = text::rounded(area, 1);
    // The load uses the area as computed, not the one-decimal area on screen.
    answer.shown["load_lb"] = text::rounded(calculate_load(mix_ratio, rate, area), 1);
    return answer;
}

StepAnswer compute_length(const casefile::Case& form, const Tracer& tracer,
                          const std::function<void(const StepAnswer&)>& before_model) {
    const auto empty = [&](const std::string& key) { return text_of(form.inputs, key).empty(); };
    if (text_of(form.results, "load_lb").empty()) return refused("Load has not been computed yet!");
    if (empty("width_ft") || empty("depth_ft") || empty("velocity_ft_s"))
        return refused("Input stream dimensions!");

    double B = 0, H = 0, U = 0, S0 = 0;
    try {
        B = input(form, "width_ft");
        H = input(form, "depth_ft");
        U = input(form, "velocity_ft_s");
        // An unknown slope is left empty: the model then takes the shear
        // velocity as a fixed fraction of the mean velocity.
        if (!empty("slope_pct")) {
            const std::string typed = text_of(form.inputs, "slope_pct");
            const double pct = number("slope_pct", typed);
            if (!slope_usable(pct)) return refused(slope_refusal(label("slope_pct"), typed));
            S0 = pct * pct_to_ftft;
        }
    } catch (const NotANumber& refusal) {
        return refused(refusal.message);
    }

    if (const auto refusal = stream_refusal(form)) return refused(*refusal);
    // Only the field-data estimate takes the mean annual discharge; a text
    // that gives no Q/Qa is refused as the stream's own sizes are, before
    // the model runs, rather than passed over in silence.
    if (const auto refusal = mean_annual_flow_refusal(form)) return refused(*refusal);

    StepAnswer answer;
    answer.shown["discharge_cfs"] = text::rounded(calculate_discharge(H, B, U), 2);

    double M = 0, Ls = 0, Ct = 0;
    try {
        // The load as shown, one decimal, is what the model receives.
        M = number("load_lb", text_of(form.results, "load_lb"));
        if (dimension_keys(form.shape).empty()) throw NotANumber{"Choose an Errant Drop Shape!"};
        Ls = drop_size(form).second;
        const Product* product = product_of(form);
        if (!product) throw NotANumber{"Choose a Product!"};
        Ct = shown_figure(toxicity_key, product->toxicity);
    } catch (const NotANumber& refusal) {
        answer.refusal = error(refusal.message);
        return answer;
    }

    if (before_model) before_model(answer);
    SpillTrace trace;
    try {
        trace = tracer(M, B, H, U, Ls, S0, Ct);
    } catch (const FatalModelError& fatal) {
        // No influence length for this load (a load shown as "0.0" ends
        // here, and the model says so). The user keeps every input to mend
        // it; no result stands.
        answer.cleared = {"exposure_hours", "reach_ft"};
        answer.refusal = Refusal{fatal.title(), fatal.what(), true};
        return answer;
    } catch (const std::exception& failure) {
        answer.refusal = error(failure.what());
        return answer;
    }

    if (!std::isfinite(trace.temax) || !std::isfinite(trace.L3)) {
        answer.refusal = error("The model found no finite result for this stream (maximum exposure "
                               "time " +
                               text::shortest(trace.temax) + " s, affected reach length " +
                               text::shortest(trace.L3) + " ft). Check the inputs.");
        return answer;
    }
    answer.shown["exposure_hours"] = text::scaled2(trace.temax * sec_to_hour);
    answer.shown["reach_ft"] = text::whole(trace.L3);
    answer.trace = std::make_shared<const SpillTrace>(std::move(trace));
    return answer;
}

} // namespace solmet::form
