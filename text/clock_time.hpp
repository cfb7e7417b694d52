#pragma once
// Clock times for the people downstream: the incident's date and time of the
// drop, as typed, read as a local time, and the drop + t seconds written as
// the clock on the wall reads it ("Tue 15:42"). Plain C++, no Qt; the
// window's table of points and the report share it.
//
// The drop time is local time in the process's time zone (TZ); the report
// names that zone. Midnight and the changes of daylight saving time come out
// as the wall clock shows them, because every instant goes through the time
// zone database (mktime with tm_isdst = -1, localtime_r; localtime_s on Windows).
//
// A drop time typed inside a change of daylight saving time:
// - in the gap of the spring change (02:30 when clocks jump from 02:00 to
//   03:00), the time is read with the offset in force before the change: the
//   watch that read 02:30 had not yet been put forward, so it is 03:30
//   daylight time;
// - in the hour that repeats at the autumn change (01:30 comes twice), the
//   first one (daylight time) is taken, unless the text names the zone of
//   the second ("2026-11-01 01:30 MST"), which picks it.

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace solmet::text {

// The instant of the drop and the name of the time zone in force then, as the
// report writes it (strftime %Z: "MDT", "MST", "UTC"; a zone without a name,
// by its offset: "UTC+00:00", "UTC-06:00").
struct DropTime {
    std::time_t instant = 0; // seconds since the epoch
    std::string zone;
    // The times written with this clock span a change of the offset from
    // UTC (a table whose arrival is before the autumn change and whose clear
    // is after it): every time then names its zone, so that "Sun 01:01 MDT"
    // and "Sun 01:00 MST" read in order.
    bool zone_changes = false;
};

// The drop time from the incident's free-text date and time: "2026-08-14
// 13:20", "2026-08-14T13:20" or "2026-08-14 13:20:05", spaces around it
// ignored, optionally followed by the name of the zone ("2026-08-14 13:20
// MDT"). A named zone must be the local zone's name at that time: a time of
// another zone cannot be put on the local clock. Anything else (an empty
// text, "yesterday afternoon", a month 13, 24:00, a date that does not exist,
// another zone): nullopt, and the times stay elapsed times.
std::optional<DropTime> drop_time(std::string_view datetime);

// drop_time with the reason a text that is not empty gives no clock:
// "\"2026-08-14 13:20 CEST\" names the zone CEST, but the clocks here read MDT
// at that time", "\"2026-02-30 10:00\" is no date and time that exists",
// "\"mid-afternoon\" is not a date and time written as 2026-08-14 13:20".
// An empty (or blank) text: no clock and no reason.
struct DropTimeReading {
    std::optional<DropTime> drop;
    std::string refusal; // empty with a clock, or for an empty text
};
DropTimeReading read_drop_time(std::string_view datetime);

// The wall clock at drop + t_s seconds (t_s finite, >= 0), rounded to the
// nearest minute: "Tue 15:42". English day names, whatever the locale. When
// the zone's name then differs from the drop's (the clocks were changed in
// between), the name follows: "Sun 01:30 MST"; with drop.zone_changes, every
// time carries its zone's name. Negative or non-finite t_s: "-".
std::string clock_text(const DropTime& drop, double t_s);

// Whether the wall clock at drop + t_s (as clock_text rounds it) is at
// another offset from UTC, or under another zone's name, than at the drop.
// False for a time clock_text writes as "-".
bool offset_changes(const DropTime& drop, double t_s);

} // namespace solmet::text
