// How a point of interest's distance is read: feet with or without "ft",
// miles with "mi", and every kind of text that is not a distance downstream,
// each refused with its own fault and a message naming the field and unit.

#include "point_distance.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

using solmet::text::DistanceFault;
using solmet::text::parse_point_distance;

struct Accepted {
    const char* text;
    double feet;
};
std::ostream& operator<<(std::ostream& os, const Accepted& c) {
    return os << '"' << c.text << '"';
}

class DistanceAccepted : public ::testing::TestWithParam<Accepted> {};

TEST_P(DistanceAccepted, IsFeetExactly) {
    const auto d = parse_point_distance(GetParam().text);
    ASSERT_TRUE(d.feet.has_value()) << d.refusal->message;
    EXPECT_FALSE(d.refusal.has_value());
    EXPECT_EQ(*d.feet, GetParam().feet);
}

INSTANTIATE_TEST_SUITE_P(PointDistance, DistanceAccepted,
                         ::testing::Values(Accepted{"15840", 15840}, Accepted{"15840 ft", 15840},
                                           Accepted{"15840ft", 15840},
                                           Accepted{" 15840 FT ", 15840}, Accepted{"3 mi", 15840},
                                           Accepted{"3mi", 15840}, Accepted{"2.5mi", 13200},
                                           Accepted{"0.5 Mi", 2640}, Accepted{"1_000 ft", 1000},
                                           Accepted{"1e3", 1000}, Accepted{"2e-3 mi", 10.56},
                                           Accepted{"1e-100", 1e-100}));

struct Refused {
    const char* text;
    DistanceFault fault;
    const char* says; // a part of the message
};
std::ostream& operator<<(std::ostream& os, const Refused& c) {
    return os << '"' << c.text << '"';
}

class DistanceRefused : public ::testing::TestWithParam<Refused> {};

TEST_P(DistanceRefused, NamesTheFieldTheUnitAndTheFault) {
    const Refused& c = GetParam();
    const auto d = parse_point_distance(c.text, "Distance");
    ASSERT_FALSE(d.feet.has_value()) << *d.feet;
    ASSERT_TRUE(d.refusal.has_value());
    EXPECT_EQ(d.refusal->fault, c.fault);
    const std::string& m = d.refusal->message;
    EXPECT_EQ(m.rfind("Distance (feet, or miles with \"mi\"): ", 0), 0u) << m;
    EXPECT_NE(m.find(c.says), std::string::npos) << m;
    EXPECT_EQ(m.back(), '.');
}

INSTANTIATE_TEST_SUITE_P(
    PointDistance, DistanceRefused,
    ::testing::Values(Refused{"", DistanceFault::empty, "is empty"},
                      Refused{"  \t ", DistanceFault::empty, "is empty"},
                      Refused{"far", DistanceFault::not_a_number, "\"far\" is not a number"},
                      Refused{"mi", DistanceFault::not_a_number, "is not a number"},
                      Refused{"3 m i", DistanceFault::not_a_number, "is not a number"},
                      Refused{"3,5 mi", DistanceFault::not_a_number, "is not a number"},
                      Refused{"5 yd", DistanceFault::unknown_unit, "\"yd\""},
                      Refused{"5 km", DistanceFault::unknown_unit, "give feet (ft) or miles (mi)"},
                      Refused{"5 miles", DistanceFault::unknown_unit, "\"miles\""},
                      Refused{"inf", DistanceFault::not_finite, "not a finite distance"},
                      Refused{"nan mi", DistanceFault::not_finite, "not a finite distance"},
                      Refused{"1e308 mi", DistanceFault::not_finite,
                              "not a finite distance in feet"},
                      Refused{"0", DistanceFault::not_positive, "greater than zero"},
                      Refused{"-0 mi", DistanceFault::not_positive, "greater than zero"},
                      Refused{"-3 mi", DistanceFault::not_positive, "not downstream of the drop"},
                      Refused{"1e-101", DistanceFault::too_small, "at least 1e-100 ft"}));

TEST(PointDistance, TheMessageNamesTheFieldGivenAndQuotesALongTextShortAndVisible) {
    const std::string pasted = "\x1B[31m" + std::string(500, '9') + " furlongs";
    const auto d = parse_point_distance(pasted, "--at");
    ASSERT_TRUE(d.refusal.has_value());
    const std::string& m = d.refusal->message;
    EXPECT_EQ(m.rfind("--at (feet, or miles with \"mi\"): \"\\x1B[31m", 0), 0u) << m;
    EXPECT_EQ(m.find('\x1B'), std::string::npos);
    EXPECT_LT(m.size(), 250u) << m;
    EXPECT_NE(m.find("...\""), std::string::npos) << m;
}

} // namespace
