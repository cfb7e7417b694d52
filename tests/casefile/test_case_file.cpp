// The incident case file: every text comes back exactly as typed, and every
// file that is not a readable case is refused with a reason, never half read.

#include "case_file.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using solmet::casefile::Case;
using solmet::casefile::CaseFileError;
using solmet::casefile::read_case;
using solmet::casefile::write_case;

Case full_case() {
    Case c;
    c.shape = "Rectangle";
    c.product = "Phos-Chek G75-F - Historic";
    const char* typed[] = {"30", "10", "", "", "", "5.95", "10", "1", "1", ""};
    for (std::size_t k = 0; k < solmet::casefile::input_keys.size(); ++k)
        if (*typed[k]) c.inputs[solmet::casefile::input_keys[k]] = typed[k];
    c.incident = {"Cedar Creek Fire",
                  "2026-08-14 15:40 MDT",
                  "Cedar Creek",
                  "44.05",
                  "-121.3",
                  "J. Ortiz, resource advisor",
                  "Drop from tanker 12.\nPhotos in folder 3."};
    c.results = {{"area_ft2", "300.0"},
                 {"load_lb", "20.0"},
                 {"discharge_cfs", "10.0"},
                 {"exposure_hours", "0.04"},
                 {"reach_ft", "281"}};
    c.program = "SOLMET 1.0.2";
    c.point_ft = "30000";
    solmet::casefile::RangeSettings ranges;
    ranges.low = {{"width_ft", "8"}, {"depth_ft", "0.7"}};
    ranges.high = {{"width_ft", "12"}, {"depth_ft", "1.3"}};
    ranges.samples = "150";
    ranges.seed = "7";
    c.ranges = ranges;
    return c;
}

TEST(CaseFile, RoundTripOfAWholeCase) {
    const Case c = full_case();
    EXPECT_EQ(read_case(write_case(c)), c);
}

// Field texts are kept as typed, however odd: re-opening shows what was typed.
TEST(CaseFile, OddTextsComeBackAsTyped) {
    const std::string odd[] = {" 1,5 ",     "nan",         "-inf",       "1e-300",
                               "0x10",      "ten feet",    "\"quoted\"", "back\\slash",
                               "tab\there", "line\nbreak", "Ünïcödé 河", std::string(5000, '9'),
                               "1_000",     "%s%n",        "<b>bold</b>"};
    for (const std::string& t : odd) {
        SCOPED_TRACE(t.substr(0, 40));
        Case c = full_case();
        for (const char* k : solmet::casefile::input_keys)
            c.inputs[k] = t;
        c.incident.notes = t;
        c.incident.name = t;
        EXPECT_EQ(read_case(write_case(c)), c);
    }
}

// A case written before the point of interest and the range were kept opens
// without them; a case with them keeps them, texts as typed, and stays a
// version 1 file that an older reader opens too.
TEST(CaseFile, PointAndRangesAreOptional) {
    const Case older = read_case(R"({"format": "solmet-case", "version": 1,
        "inputs": {"shape": "Circle", "radius_ft": "25"}})");
    EXPECT_EQ(older.point_ft, "");
    EXPECT_FALSE(older.ranges);

    Case c = full_case();
    c.ranges->low["slope_pct"] = " 0.1 ";
    c.ranges->high["slope_pct"] = "abc"; // as typed, judged when the range runs
    c.ranges->samples = "";
    const std::string text = write_case(c);
    EXPECT_NE(text.find("\"version\": 1,"), std::string::npos) << text;
    EXPECT_EQ(read_case(text), c);

    // Ranges left blank everywhere are still the case's settings.
    c.ranges = solmet::casefile::RangeSettings{};
    EXPECT_EQ(read_case(write_case(c)), c);
    c.ranges.reset();
    c.point_ft.clear();
    const std::string plain = write_case(c);
    EXPECT_EQ(plain.find("ranges"), std::string::npos);
    EXPECT_EQ(plain.find("point_of_interest"), std::string::npos);
}

// Keys a later version 1 writer adds are passed over, not refused.
TEST(CaseFile, UnknownKeysArePassedOver) {
    const Case c = read_case(R"({"format": "solmet-case", "version": 1, "program": "x",
        "inputs": {"shape": "Circle", "radius_ft": "25", "colour": "red"},
        "extra": [1, 2, 3]})");
    EXPECT_EQ(c.shape, "Circle");
    EXPECT_EQ(c.inputs.at("radius_ft"), "25");
    EXPECT_EQ(c.inputs.size(), 1u);
}

struct Malformed {
    const char* what;
    std::string bytes;
    const char* reason; // part of the message
};

class MalformedCase : public ::testing::TestWithParam<Malformed> {};

TEST_P(MalformedCase, IsRefusedWithAReason) {
    const Malformed& m = GetParam();
    try {
        read_case(m.bytes);
        ADD_FAILURE() << "read without complaint";
    } catch (const CaseFileError& e) {
        EXPECT_NE(std::string(e.what()).find(m.reason), std::string::npos) << e.what();
    }
}

std::string with_inputs(const std::string& inputs) {
    return R"({"format": "solmet-case", "version": 1, "inputs": )" + inputs + "}";
}

std::string nested(std::size_t depth) {
    return with_inputs(std::string(depth, '[') + std::string(depth, ']'));
}

INSTANTIATE_TEST_SUITE_P(
    Table, MalformedCase,
    ::testing::Values(
        Malformed{"empty file", "", "not valid JSON"},
        Malformed{"not JSON", "shape=rectangle\n", "not valid JSON"},
        Malformed{"cut short", R"({"format": "solmet-case", "version": 1, "inputs": {)",
                  "not valid JSON"},
        Malformed{"an array", "[1, 2]", "not a SOLMET case file"},
        // Found by fuzzing: a number beyond the range of a double ended the
        // program instead of being refused.
        Malformed{"number overflow", "{\"version\": 1E999}", "not valid JSON"},
        Malformed{"no format", R"({"version": 1})", "not a SOLMET case file"},
        Malformed{"another format", R"({"format": "solmet-batch", "version": 1})",
                  "not a SOLMET case file"},
        Malformed{"newer version", R"({"format": "solmet-case", "version": 2})", "newer SOLMET"},
        Malformed{"version as text", R"({"format": "solmet-case", "version": "1"})",
                  "whole-number \"version\""},
        Malformed{"version 0", R"({"format": "solmet-case", "version": 0})", "1 or more"},
        Malformed{"inputs not an object", with_inputs("[]"), "\"inputs\" must be an object"},
        Malformed{"a number where text belongs", with_inputs(R"({"width_ft": 10})"),
                  "\"width_ft\" in \"inputs\" must be text, not number"},
        Malformed{"product as an index", with_inputs(R"({"product": 4})"), "\"product\""},
        Malformed{"latitude beyond the pole",
                  R"({"format": "solmet-case", "version": 1, "incident": {"latitude": "91"}})",
                  "Latitude (decimal degrees) must lie between -90.0 and 90.0"},
        Malformed{"longitude not a number",
                  R"({"format": "solmet-case", "version": 1, "incident": {"longitude": "W121"}})",
                  "Longitude (decimal degrees) is not a number"},
        Malformed{"a key given twice", with_inputs(R"({"width_ft": "10", "width_ft": "99"})"),
                  "names \"width_ft\" twice"},
        Malformed{"ranges not an object",
                  R"({"format": "solmet-case", "version": 1, "ranges": [1]})",
                  "\"ranges\" must be an object"},
        Malformed{"a range end as a number",
                  R"({"format": "solmet-case", "version": 1,
                      "ranges": {"low": {"width_ft": 3}}})",
                  "\"width_ft\" in \"ranges\" \"low\" must be text"},
        Malformed{"point of interest as a number",
                  R"({"format": "solmet-case", "version": 1, "point_of_interest_ft": 30000})",
                  "\"point_of_interest_ft\""},
        Malformed{"deep nesting", nested(100000), "nested deeper"},
        Malformed{"larger than a case file", std::string(solmet::casefile::max_bytes + 1, ' '),
                  "far larger than a case file"}),
    [](const auto& info) {
        std::string name = info.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(CaseFile, CoordinatesWithinTheirRanges) {
    using solmet::casefile::coordinate_problem;
    for (const char* ok : {"", "0", "90", "-90", "44.0521", " 45 "})
        EXPECT_FALSE(coordinate_problem(ok, true)) << ok;
    for (const char* ok : {"180", "-180", "-121.31"})
        EXPECT_FALSE(coordinate_problem(ok, false)) << ok;
    for (const char* bad : {"90.0001", "-91", "nan", "inf", "44°N", "1e3"})
        EXPECT_TRUE(coordinate_problem(bad, true)) << bad;
    for (const char* bad : {"180.5", "-181", "W121"})
        EXPECT_TRUE(coordinate_problem(bad, false)) << bad;
}

} // namespace
