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

// The instant of a UTC wall time, either side of the epoch: the second
// before it is the one mktime answers as -1, its answer for a failure too.
struct UtcCase {
    const char* drop;
    std::time_t instant;
};
class DropTimeInUtc : public testing::TestWithParam<UtcCase> {};
TEST_P(DropTimeInUtc, AgreesWithUtc) {
    InZone zone("UTC");
    const auto drop = drop_time(GetParam().drop);
    ASSERT_TRUE(drop) << GetParam().drop;
    EXPECT_EQ(drop->instant, GetParam().instant) << GetParam().drop;
    if (tz_has_zone_rules) EXPECT_EQ(drop->zone, "UTC");
}
INSTANTIATE_TEST_SUITE_P(Instants, DropTimeInUtc,
                         testing::Values(UtcCase{"1970-01-02 00:00:01", 86401},
                                         UtcCase{"1970-01-01 00:00:00", 0}));
#ifndef _WIN32
// Windows' C runtime has no time before 1970.
INSTANTIATE_TEST_SUITE_P(BeforeTheEpoch, DropTimeInUtc,
                         testing::Values(UtcCase{"1969-12-31 23:59:59", -1},
                                         UtcCase{"1969-12-31 23:59:58", -2}));
#endif

#ifndef _WIN32
// A TZ that gives the zone no name (strftime's %Z writes nothing: an empty
// name, a zone file that is not there) is named by its offset east of UTC,
// and a drop time may name it so.
INSTANTIATE_TEST_SUITE_P(
    NamelessZones, ClockText,
    testing::Values(ClockCase{"<>0", "2026-08-14 13:20", 0, "UTC+00:00", "Fri 13:20"},
                    ClockCase{"<>0", "2026-08-14 13:20 UTC+00:00", h, "UTC+00:00", "Fri 14:20"},
                    ClockCase{"/no/such/zone", "2026-08-14 13:20", 0, "UTC+00:00", "Fri 13:20"}));
#endif

// Whether a time lies across a change of the zone from the drop, and how the
// times of a table that spans one are written: each names its zone.
struct ChangeCase {
    const char* drop;
    double t_s;
    bool changes;
    const char* every_zone; // clock_text with zone_changes set
};
class ZoneChange : public testing::TestWithParam<ChangeCase> {};
TEST_P(ZoneChange, IsTold) {
    const ChangeCase& c = GetParam();
    if (!tz_has_zone_rules) GTEST_SKIP() << "TZ holds no daylight-saving rules in this C runtime";
    InZone zone("America/Denver");
    auto drop = drop_time(c.drop);
    ASSERT_TRUE(drop);
    EXPECT_EQ(offset_changes(*drop, c.t_s), c.changes) << c.drop << " + " << c.t_s;
    drop->zone_changes = true;
    EXPECT_EQ(clock_text(*drop, c.t_s), c.every_zone) << c.drop << " + " << c.t_s;
}
INSTANTIATE_TEST_SUITE_P(Times, ZoneChange,
                         testing::Values(
                             // The drop of 2026-10-31 23:20 MDT: arrival, peak and clear on the
                             // night the clocks go back.
                             ChangeCase{"2026-10-31 23:20", 101 * 60, false, "Sun 01:01 MDT"},
                             ChangeCase{"2026-10-31 23:20", 127 * 60, false, "Sun 01:27 MDT"},
                             ChangeCase{"2026-10-31 23:20", 160 * 60, true, "Sun 01:00 MST"},
                             // The rounding to the minute decides the side of the change.
                             ChangeCase{"2026-11-01 01:59", 29, false, "Sun 01:59 MDT"},
                             ChangeCase{"2026-11-01 01:59", 31, true, "Sun 01:00 MST"},
                             // Spring forward, and a time months later, back in standard time.
                             ChangeCase{"2026-03-08 01:30", h, true, "Sun 03:30 MDT"},
                             ChangeCase{"2026-08-14 13:20", 120 * 24 * h, true, "Sat 12:20 MST"},
                             ChangeCase{"2026-08-14 13:20", -1, false, "-"}));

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

// A text that gives no clock says why, in the note under the table: a drop
// time of another zone is not silently taken as no time at all.
struct RefusalCase {
    const char* text;
    const char* refusal;
};
class DropTimeRefusal : public testing::TestWithParam<RefusalCase> {};
TEST_P(DropTimeRefusal, SaysWhy) {
    InZone zone("America/Denver");
    const DropTimeReading read = read_drop_time(GetParam().text);
    EXPECT_FALSE(read.drop);
    // Where TZ keeps no daylight time the zone the reason names is not MDT.
    if (tz_has_zone_rules)
        EXPECT_EQ(read.refusal, GetParam().refusal);
    else
        EXPECT_EQ(read.refusal.empty(), std::string_view(GetParam().refusal).empty());
}
INSTANTIATE_TEST_SUITE_P(
    Texts, DropTimeRefusal,
    testing::Values(
        RefusalCase{"", ""}, RefusalCase{"  ", ""},
        RefusalCase{"mid-afternoon",
                    "\"mid-afternoon\" is not a date and time written as 2026-08-14 13:20"},
        RefusalCase{"2026-02-30 10:00", "\"2026-02-30 10:00\" is no date and time that exists"},
        RefusalCase{"2026-08-14 13:20 CEST", "\"2026-08-14 13:20 CEST\" names the zone CEST, but "
                                             "the clocks here read MDT at that time"},
        RefusalCase{"2026-11-01 01:30 EST",
                    "\"2026-11-01 01:30 EST\" names the zone EST, but the clocks here read MDT at "
                    "that time"},
        RefusalCase{"2026-08-14 13:20 ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ",
                    "the drop's date and time names the zone ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ, but "
                    "the clocks here read MDT at that time"}));

TEST(ClockText, NoTimeIsADash) {
    InZone zone("UTC");
    const auto drop = drop_time("2026-08-14 13:20");
    ASSERT_TRUE(drop);
    for (const double t :
         {-1.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(clock_text(*drop, t), "-") << t;
}

} // namespace
