// What a change of each field empties, and when opening a case recomputes.

#include "form_keys.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using solmet::form::cleared_by;
using Keys = std::vector<std::string>;

struct Clearing {
    const char* changed;
    Keys cleared;
};

TEST(FormKeys, AChangeEmptiesExactlyTheResultsThatDependOnIt) {
    const Keys step2{"exposure_hours", "reach_ft"};
    const auto with_step2 = [&](Keys keys) {
        keys.insert(keys.end(), step2.begin(), step2.end());
        return keys;
    };
    const Clearing cases[] = {
        {"shape", with_step2({"drop_length_ft", "drop_width_ft", "r1_ft", "r2_ft", "radius_ft",
                              "area_ft2", "load_lb"})},
        {"drop_length_ft", with_step2({"area_ft2", "load_lb"})},
        {"r1_ft", with_step2({"area_ft2", "load_lb"})},
        {"radius_ft", with_step2({"area_ft2", "load_lb"})},
        // The area does not depend on the rate or the product.
        {"rate_gal_per_100ft2", with_step2({"load_lb"})},
        {"product", with_step2({"load_lb"})},
        // The discharge does not depend on the slope.
        {"width_ft", with_step2({"discharge_cfs"})},
        {"velocity_ft_s", with_step2({"discharge_cfs"})},
        {"slope_pct", step2},
        // Only the field-data estimate beside the reach takes it.
        {"mean_annual_flow_cfs", step2},
        {"reach_ft", {}},
    };
    for (const Clearing& c : cases)
        EXPECT_EQ(cleared_by(c.changed), c.cleared) << c.changed;
}

TEST(FormKeys, InputsFilledAskForTheChosenShapesDimensionsOnly) {
    solmet::casefile::Case form;
    form.product = "Phos-Chek MVP-Fx";
    form.inputs = {{"radius_ft", "5"}, {"rate_gal_per_100ft2", "2"}};
    EXPECT_FALSE(solmet::form::load_inputs_filled(form)); // no shape chosen
    form.shape = "Rectangle";
    EXPECT_FALSE(solmet::form::load_inputs_filled(form));
    form.shape = "Circle";
    EXPECT_TRUE(solmet::form::load_inputs_filled(form));
    form.product.clear();
    EXPECT_FALSE(solmet::form::load_inputs_filled(form));

    form.inputs = {{"width_ft", "10"}, {"depth_ft", "1"}, {"velocity_ft_s", "1"}};
    EXPECT_FALSE(solmet::form::length_inputs_filled(form)); // no load yet
    form.results["load_lb"] = "20.0";
    EXPECT_TRUE(solmet::form::length_inputs_filled(form));
    form.inputs["depth_ft"] = "";
    EXPECT_FALSE(solmet::form::length_inputs_filled(form));
}

} // namespace
