// One verdict on every case that reads, for the window and the command line
// alike: refused (naming the field), incomplete (naming what is missing, in
// the form's order), or complete.

#include "case_verdict.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using solmet::casefile::Case;
using solmet::casefile::CaseFileError;
using solmet::casefile::judge_case;

const std::vector<std::string> products{"Phos-Chek MVP-Fx", "Phos-Chek 259-Fx"};

Case with(const std::string& shape, std::map<std::string, std::string> inputs,
          const std::string& product = "Phos-Chek MVP-Fx") {
    Case c;
    c.shape = shape;
    c.product = product;
    c.inputs = std::move(inputs);
    return c;
}

const std::map<std::string, std::string> stream{
    {"rate_gal_per_100ft2", "4"}, {"width_ft", "10"}, {"depth_ft", "1"}, {"velocity_ft_s", "1"}};

std::map<std::string, std::string> plus(std::map<std::string, std::string> a,
                                        const std::map<std::string, std::string>& b) {
    a.insert(b.begin(), b.end());
    return a;
}

struct Judged {
    const char* what;
    Case c;
    std::string message;      // incomplete: the verdict's; refused: what(); "" complete
    std::string located = {}; // refused: "ridge.solmet: field: problem"
    std::string shape = {};   // the shape as the verdict leaves it, when complete
};

class Verdict : public ::testing::TestWithParam<Judged> {};

TEST_P(Verdict, IsTheSameForEveryFrontEnd) {
    const Judged& j = GetParam();
    Case c = j.c;
    if (!j.located.empty()) {
        try {
            judge_case(c, products);
            ADD_FAILURE() << "not refused";
        } catch (const CaseFileError& e) {
            EXPECT_EQ(std::string(e.what()), j.message);
            EXPECT_EQ(e.located("ridge.solmet"), j.located);
        }
        return;
    }
    const auto verdict = judge_case(c, products);
    EXPECT_EQ(verdict.message(), j.message);
    EXPECT_EQ(verdict.complete(), j.message.empty());
    if (!j.shape.empty()) {
        EXPECT_EQ(c.shape, j.shape);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Verdict,
    ::testing::Values(
        Judged{"complete rectangle",
               with("Rectangle", plus(stream, {{"drop_length_ft", "30"}, {"drop_width_ft", "10"}})),
               "", "", "Rectangle"},
        Judged{"complete circle with a slope",
               with("Circle", plus(stream, {{"radius_ft", "25"}, {"slope_pct", "0.5"}})), "", "",
               "Circle"},
        // A hand-edited shape in another letter case is the form's shape.
        Judged{"shape in any letter case",
               with("eLLIPSE", plus(stream, {{"r1_ft", "1"}, {"r2_ft", "2"}})), "", "", "Ellipse"},
        // Texts that are no numbers are the calculation's to refuse, as typed.
        Judged{"complete though not numbers", with("Circle", plus(stream, {{"radius_ft", "ten"}})),
               "", "", "Circle"},
        // The mean annual discharge is optional: its text, however wrong, is
        // the calculation's to refuse, and it never stands for a missing input.
        Judged{"complete with a mean annual discharge that is no number",
               with("Circle", plus(stream, {{"radius_ft", "25"}, {"mean_annual_flow_cfs", "-3"}})),
               "", "", "Circle"},
        Judged{"no stream width",
               with("Circle", {{"radius_ft", "25"},
                               {"rate_gal_per_100ft2", "4"},
                               {"depth_ft", "1"},
                               {"velocity_ft_s", "1"},
                               {"mean_annual_flow_cfs", "412"}}),
               "incomplete case: no stream width"},
        Judged{"half entered", with("Rectangle", {{"drop_length_ft", "30"}}, ""),
               "incomplete case: no drop width, product, application rate, stream width, stream "
               "depth or stream velocity"},
        Judged{"nothing but a shape", with("Ellipse", {}, ""),
               "incomplete case: no semiminor axis R1, semimajor axis R2, product, application "
               "rate, stream width, stream depth or stream velocity"},
        Judged{"no shape", with("", stream), "incomplete case: no drop shape"},
        Judged{"empty", with("", {}, ""),
               "incomplete case: no drop shape, product, application rate, stream width, stream "
               "depth or stream velocity"},
        // Refused, by the window as by the command line.
        Judged{"rectangle carrying a radius",
               with("Rectangle",
                    plus(stream,
                         {{"drop_length_ft", "30"}, {"drop_width_ft", "10"}, {"radius_ft", "5"}})),
               "The case gives the radius of a circle (radius_ft), but its drop is a rectangle.",
               "ridge.solmet: inputs.radius_ft: is not a dimension of a rectangle (it takes "
               "drop_length_ft and drop_width_ft)"},
        Judged{"ellipse carrying a length", with("Ellipse", {{"drop_length_ft", "3"}}),
               "The case gives the drop length of a rectangle (drop_length_ft), but its drop is "
               "an ellipse.",
               "ridge.solmet: inputs.drop_length_ft: is not a dimension of an ellipse (it takes "
               "r1_ft and r2_ft)"},
        Judged{"a dimension without a shape", with("", {{"r2_ft", "3"}}),
               "The case gives the semimajor axis R2 of an ellipse (r2_ft) but no drop shape.",
               "ridge.solmet: inputs.r2_ft: is a dimension of an ellipse, and the case names no "
               "drop shape"},
        Judged{"unknown shape", with("Triangle", {}),
               "The case names the drop shape \"Triangle\", which is not one of Rectangle, "
               "Ellipse, Circle.",
               "ridge.solmet: inputs.shape: \"Triangle\" is not Rectangle, Ellipse or Circle"},
        Judged{"unknown product", with("Circle", {}, "Phos-Chek 999"),
               "The case names the product \"Phos-Chek 999\", which is not in this program's "
               "product list.",
               "ridge.solmet: inputs.product: no product in the catalogue is named \"Phos-Chek "
               "999\" (solmet-cli products lists them)"},
        Judged{"a product by index", with("Circle", {}, "1"),
               "The case names the product \"1\", which is not in this program's product list.",
               "ridge.solmet: inputs.product: no product in the catalogue is named \"1\" "
               "(solmet-cli products lists them)"},
        Judged{"a shape that turns the message around",
               with("Circle\xE2\x80\xAE"
                    "elgnairT",
                    {}),
               "The case names the drop shape \"Circle\\u202EelgnairT\", which is not one of "
               "Rectangle, Ellipse, Circle.",
               "ridge.solmet: inputs.shape: \"Circle\\u202EelgnairT\" is not Rectangle, Ellipse "
               "or Circle"}),
    [](const auto& info) {
        std::string name = info.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

} // namespace
