// Clock times: the drop time read from its text, and drop + t on the local
// wall clock across midnight and both changes of daylight saving time in a
// zone that has them. Each test sets the process's zone itself.

#include "clock_time.hpp"

#include "../support/environment.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace solmet::text;

// The zone as the C library reads TZ. Windows' C runtime knows no zone
// database: its TZ names the standard zone, its offset west of UTC and the
// daylight zone, with fixed rules for the changes; and wine's runtime, under
// which the Windows suites run, cuts the names to two letters and keeps no
// daylight time at all. There the rows of a zone with daylight time are
// skipped and zone names are not compared: what a Windows user sees follows
// the system's own zone, which a test cannot set. The UTC rows' arithmetic
// is checked everywhere.
#ifdef _WIN32
constexpr bool tz_has_zone_rules = false;
#else
constexpr bool tz_has_zone_rules = true;
#endif

const char* crt_zone(const char* tz) {
#ifdef _WIN32
    if (std::string_view(tz) == "America/Denver") return "MST7MDT";
    if (std::string_view(tz) == "UTC") return "UTC0";
#endif
    return tz;
}

// The process's time zone for the length of a test, put back after.
class InZone {
  public:
    explicit InZone(const char* tz) {
        if (const char* old = std::getenv("TZ")) saved = old;
        solmet::testing::set_environment("TZ", crt_zone(tz));
        tzset();
    }
    ~InZone() {
        if (saved) {
            solmet::testing::set_environment("TZ", saved->c_str());
        } else {
            solmet::testing::unset_environment("TZ");
        }
        tzset();
    }

  private:
    std::optional<std::string> saved;
};

struct ClockCase {
    const char* zone;
    const char* drop;
    double t_s;
    const char* drop_zone; // the zone the report names
    const char* expected;
};

std::ostream& operator<<(std::ostream& out, const ClockCase& c) {
    return out << c.zone << " \"" << c.drop << "\" + " << c.t_s << " s -> \"" << c.expected << "\"";
}

class ClockText : public testing::TestWithParam<ClockCase> {};
TEST_P(ClockText, ReadsTheWallClock) {
    const ClockCase& c = GetParam();
    if (!tz_has_zone_rules && std::string_view(c.zone) != "UTC")
        GTEST_SKIP() << "TZ holds no daylight-saving rules in this C runtime";
    InZone zone(c.zone);
    const auto drop = drop_time(c.drop);
    ASSERT_TRUE(drop);
    if (tz_has_zone_rules) EXPECT_EQ(drop->zone, c.drop_zone);
    EXPECT_EQ(clock_text(*drop, c.t_s), c.expected);
}
constexpr double h = 3600;
INSTANTIATE_TEST_SUITE_P(
    Times, ClockText,
    testing::Values(
        // The three forms of the text, and the rounding to the nearest minute.
        ClockCase{"UTC", "2026-08-14 13:20", 0, "UTC", "Fri 13:20"},
        ClockCase{"UTC", "2026-08-14T13:20", 2.5 * h, "UTC", "Fri 15:50"},
        ClockCase{"UTC", " 2026-08-14 13:20:05 ", 20, "UTC", "Fri 13:20"},
        ClockCase{"UTC", "2026-08-14 13:20:05", 35, "UTC", "Fri 13:21"},
        ClockCase{"America/Denver", "2026-08-14 13:20 MDT", 2 * h + 22 * 60, "MDT", "Fri 15:42"},
        // Across midnight, the day's name moves on; and across a month's end.
        ClockCase{"America/Denver", "2026-08-14 22:30", 2 * h, "MDT", "Sat 00:30"},
        ClockCase{"America/Denver", "2026-08-31 23:59", 60, "MDT", "Tue 00:00"},
        ClockCase{"UTC", "2026-08-14 13:20", 3 * 24 * h, "UTC", "Mon 13:20"},
        // Spring forward in Denver (2026-03-08, 02:00 MST -> 03:00 MDT): an
        // hour after 01:30 is 03:30, and the clock now reads daylight time.
        ClockCase{"America/Denver", "2026-03-08 01:30", h, "MST", "Sun 03:30 MDT"},
        ClockCase{"America/Denver", "2026-03-08 01:30", 0.25 * h, "MST", "Sun 01:45"},
        ClockCase{"America/Denver", "2026-03-07 23:00", 5 * h, "MST", "Sun 05:00 MDT"},
        // Fall back (2026-11-01, 02:00 MDT -> 01:00 MST): 01:30 comes twice.
        ClockCase{"America/Denver", "2026-11-01 00:30", h, "MDT", "Sun 01:30"},
        ClockCase{"America/Denver", "2026-11-01 00:30", 2 * h, "MDT", "Sun 01:30 MST"},
        ClockCase{"America/Denver", "2026-10-31 23:00", 5 * h, "MDT", "Sun 03:00 MST"},
        // Drop times inside the changes: the gap is read with standard time
        // (02:30 MST is 03:30 MDT); the repeated hour is its first unless
        // the text names the second.
        ClockCase{"America/Denver", "2026-03-08 02:30", 0, "MDT", "Sun 03:30"},
        ClockCase{"America/Denver", "2026-11-01 01:30", 0, "MDT", "Sun 01:30"},
        ClockCase{"America/Denver", "2026-11-01 01:30", h, "MDT", "Sun 01:30 MST"},
        ClockCase{"America/Denver", "2026-11-01 01:30 MST", 0, "MST", "Sun 01:30"},
        ClockCase{"America/Denver", "2026-11-01 01:30 MST", h, "MST", "Sun 02:30"}));

// The instants themselves: elapsed time is real time, whatever the clocks do.
TEST(DropTime, InstantsAcrossTheChanges) {
    if (!tz_has_zone_rules) GTEST_SKIP() << "TZ holds no daylight-saving rules in this C runtime";
    InZone zone("America/Denver");
    const auto before_spring = drop_time("2026-03-08 01:00");
    const auto after_spring = drop_time("2026-03-08 03:00");
    const auto in_gap = drop_time("2026-03-08 02:30");
    ASSERT_TRUE(before_spring && after_spring && in_gap);
    EXPECT_EQ(after_spring->instant - before_spring->instant, 3600);
    EXPECT_EQ(in_gap->instant - before_spring->instant, 3600 + 1800);

    const auto first = drop_time("2026-11-01 01:30");
    const auto first_named = drop_time("2026-11-01 01:30 MDT");
    const auto second = drop_time("2026-11-01 01:30 MST");
    ASSERT_TRUE(first && first_named && second);
    EXPECT_EQ(first->instant, first_named->instant);
    EXPECT_EQ(second->instant - first->instant, 3600);
}

TEST(DropTime, AgreesWithUtc) {
    InZone zone("UTC");
    const auto drop = drop_time("1970-01-02 00:00:01");
    ASSERT_TRUE(drop);
    EXPECT_EQ(drop->instant, 86401);
}

// Any other text means no clock: the times stay elapsed times.
class NoClock : public testing::TestWithParam<const char*> {};
TEST_P(NoClock, IsRefused) {
    InZone zone("America/Denver");
    EXPECT_FALSE(drop_time(GetParam())) << '"' << GetParam() << '"';
}
INSTANTIATE_TEST_SUITE_P(Texts, NoClock,
                         testing::Values("", "   ", "yesterday afternoon", "2026-08-14", "13:20",
                                         "14/08/2026 13:20", "2026-8-14 13:20", "2026-08-14 1:20",
                                         "2026-08-14 13:20:5", "2026-08-14_13:20",
                                         "2026-13-01 10:00", "2026-00-10 10:00", "2026-02-30 10:00",
                                         "2026-04-31 10:00", "2026-08-14 24:00", "2026-08-14 13:60",
                                         "2026-08-14 13:20:60", "2026-08-14 13:20 pm",
                                         // Another zone than the local one at that time.
                                         "2026-08-14 13:20 MST", "2026-08-14 13:20 UTC",
                                         "2026-01-14 13:20 MDT", "2026-11-01 01:30 EST"));

TEST(ClockText, NoTimeIsADash) {
    InZone zone("UTC");
    const auto drop = drop_time("2026-08-14 13:20");
    ASSERT_TRUE(drop);
    for (const double t :
         {-1.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(clock_text(*drop, t), "-") << t;
}

} // namespace
