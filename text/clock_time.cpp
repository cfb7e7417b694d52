// Clock times: the drop time read from its text, and later instants on the
// local wall clock.

#include "clock_time.hpp"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace solmet::text {

namespace {

// The C library's three time conversions the clock needs: the local time of
// an instant, the instant of a UTC wall time, and the offset from UTC in
// force at an instant (seconds east). Windows' C runtime has them under other
// names and keeps no offset in struct tm: it is the local wall time read as
// UTC, less the instant.
#ifdef _WIN32
bool to_local(const std::time_t* t, std::tm* out) {
    return localtime_s(out, t) == 0;
}
std::time_t from_utc(std::tm* wall) {
    return _mkgmtime(wall);
}
long utc_offset(std::time_t t, const std::tm& local) {
    std::tm wall = local;
    return static_cast<long>(_mkgmtime(&wall) - t);
}
#else
bool to_local(const std::time_t* t, std::tm* out) {
    return localtime_r(t, out) != nullptr;
}
std::time_t from_utc(std::tm* wall) {
    return timegm(wall);
}
long utc_offset(std::time_t /*t*/, const std::tm& local) {
    return local.tm_gmtoff;
}
#endif

// Reads exactly `digits` digits at `at` into `value`; advances `at`.
bool read_digits(std::string_view s, std::size_t& at, int digits, int& value) {
    if (at + digits > s.size()) return false;
    for (int i = 0; i < digits; ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[at + i]))) return false;
    std::from_chars(s.data() + at, s.data() + at + digits, value);
    at += digits;
    return true;
}

bool read_char(std::string_view s, std::size_t& at, char c) {
    if (at >= s.size() || s[at] != c) return false;
    ++at;
    return true;
}

// The offset east of UTC as a zone's name: "UTC+00:00", "UTC-06:00".
std::string offset_name(long east_s) {
    const char sign = east_s < 0 ? '-' : '+';
    const long minutes = (east_s < 0 ? -east_s : east_s) / 60;
    char text[24];
    std::snprintf(text, sizeof text, "UTC%c%02ld:%02ld", sign, minutes / 60, minutes % 60);
    return text;
}

// The zone's name at a local time; a TZ that gives no name ("<>0", a file
// that is not there) is named by its offset, so that no header reads
// "(clock, )".
std::string zone_of(const std::time_t& t, const std::tm& local) {
    char name[64];
    const std::size_t n = std::strftime(name, sizeof name, "%Z", &local);
    if (n == 0) return offset_name(utc_offset(t, local));
    return std::string(name, n);
}

// mktime answers -1 both for a failure and for the instant one second before
// the epoch (1969-12-31 23:59:59 UTC): -1 is that instant when the clock then
// reads the wall time back.
std::optional<std::time_t> make_time(std::tm& wall) {
    const std::tm asked = wall;
    const std::time_t t = std::mktime(&wall);
    if (t != static_cast<std::time_t>(-1)) return t;
    std::tm back{};
    if (!to_local(&t, &back) || back.tm_year != asked.tm_year || back.tm_mon != asked.tm_mon ||
        back.tm_mday != asked.tm_mday || back.tm_hour != asked.tm_hour ||
        back.tm_min != asked.tm_min || back.tm_sec != asked.tm_sec)
        return std::nullopt;
    wall = back;
    return t;
}

bool same_wall(const std::tm& a, const std::tm& b) {
    return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday &&
           a.tm_hour == b.tm_hour && a.tm_min == b.tm_min && a.tm_sec == b.tm_sec;
}

// The instants whose local wall clock reads `wall`, earliest first: one in
// the ordinary case, two in the repeated autumn hour, none in the spring gap.
// mktime is asked with each reading of daylight saving time, and an answer
// counts only if the clock at that instant reads the wall time back.
std::array<std::optional<std::time_t>, 2> instants_reading(const std::tm& wall) {
    std::array<std::optional<std::time_t>, 2> found;
    for (const int isdst : {-1, 1, 0}) {
        std::tm asked = wall;
        asked.tm_isdst = isdst;
        const auto made = make_time(asked);
        if (!made) continue;
        const std::time_t t = *made;
        std::tm back{};
        if (!to_local(&t, &back) || !same_wall(back, wall)) continue;
        if (found[0] == t || found[1] == t) continue;
        if (!found[0]) {
            found[0] = t;
        } else {
            found[1] = t;
        }
    }
    if (found[0] && found[1] && *found[1] < *found[0]) std::swap(found[0], found[1]);
    return found;
}

// A wall time in the spring gap, read with the offset in force before the
// change: the offset a day earlier (changes are months apart).
std::optional<std::time_t> across_gap(const std::tm& wall) {
    std::tm asked = wall;
    asked.tm_isdst = -1;
    const auto guess = make_time(asked);
    if (!guess) return std::nullopt;
    const std::time_t day_before = *guess - 86400;
    std::tm before{};
    if (!to_local(&day_before, &before)) return std::nullopt;
    // The wall time as if it were UTC, less the offset then.
    std::tm as_utc = wall;
    const std::time_t wall_utc = from_utc(&as_utc);
    if (wall_utc == static_cast<std::time_t>(-1)) return std::nullopt;
    return wall_utc - utc_offset(day_before, before);
}

} // namespace

DropTimeReading read_drop_time(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    if (s.empty()) return {};
    // Quoted when short enough to read in a note under a table.
    const std::string quoted =
        s.size() <= 40 ? "\"" + std::string(s) + "\"" : "the drop's date and time";
    const auto refused = [](std::string why) {
        return DropTimeReading{std::nullopt, std::move(why)};
    };
    const std::string not_written = quoted + " is not a date and time written as 2026-08-14 13:20";
    const std::string no_such = quoted + " is no date and time that exists";

    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::size_t at = 0;
    if (!read_digits(s, at, 4, year) || !read_char(s, at, '-') || !read_digits(s, at, 2, month) ||
        !read_char(s, at, '-') || !read_digits(s, at, 2, day))
        return refused(not_written);
    if (!read_char(s, at, ' ') && !read_char(s, at, 'T')) return refused(not_written);
    if (!read_digits(s, at, 2, hour) || !read_char(s, at, ':') || !read_digits(s, at, 2, minute))
        return refused(not_written);
    if (read_char(s, at, ':') && !read_digits(s, at, 2, second)) return refused(not_written);
    std::string named_zone;
    if (at < s.size()) {
        if (!read_char(s, at, ' ')) return refused(not_written);
        while (at < s.size() && s[at] == ' ')
            ++at;
        named_zone = std::string(s.substr(at));
        if (named_zone.empty()) return refused(not_written);
        for (const char c : named_zone)
            if (!std::isalpha(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != ':' &&
                !std::isdigit(static_cast<unsigned char>(c)))
                return refused(not_written);
    }
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59)
        return refused(no_such);

    std::tm wall{};
    wall.tm_year = year - 1900;
    wall.tm_mon = month - 1;
    wall.tm_mday = day;
    wall.tm_hour = hour;
    wall.tm_min = minute;
    wall.tm_sec = second;
    // 2026-02-30 would roll into March: a date that does not exist is no
    // clock. mktime normalises its copy, so compare the fields it kept.
    std::tm check = wall;
    check.tm_isdst = -1;
    if (!make_time(check) || check.tm_mday != day || check.tm_mon != month - 1)
        return refused(no_such);

    const auto candidates = instants_reading(wall);
    std::optional<std::time_t> instant;
    if (!candidates[0]) {
        instant = across_gap(wall);
    } else if (candidates[1] && !named_zone.empty()) {
        // The repeated hour: the zone's name says which of the two.
        for (const auto& c : candidates) {
            std::tm local{};
            to_local(&*c, &local);
            if (zone_of(*c, local) == named_zone) instant = c;
        }
    } else {
        instant = candidates[0];
    }
    if (!instant) instant = candidates[0];
    std::tm local{};
    if (!instant || !to_local(&*instant, &local)) return refused(no_such);
    const std::string zone = zone_of(*instant, local);
    // A time of another zone is not put on this clock: the offset of a zone
    // known only by its name cannot be told.
    if (!named_zone.empty() && named_zone != zone)
        return refused(quoted + " names the zone " + named_zone + ", but the clocks here read " +
                       zone + " at that time");
    return {DropTime{*instant, zone}, {}};
}

std::optional<DropTime> drop_time(std::string_view datetime) {
    return read_drop_time(datetime).drop;
}

std::string clock_text(const DropTime& drop, double t_s) {
    if (!std::isfinite(t_s) || t_s < 0 || t_s > 1e12) return "-";
    // The instant to the nearest minute of the wall clock.
    const double at = static_cast<double>(drop.instant) + t_s;
    const auto minute = static_cast<std::time_t>(std::llround(at / 60.0));
    const std::time_t rounded = minute * 60;
    std::tm local{};
    if (!to_local(&rounded, &local)) return "-";
    static constexpr std::array<const char*, 7> days{"Sun", "Mon", "Tue", "Wed",
                                                     "Thu", "Fri", "Sat"};
    char text[32];
    std::snprintf(text, sizeof text, "%s %02d:%02d", days[local.tm_wday % 7], local.tm_hour,
                  local.tm_min);
    std::string shown = text;
    const std::string zone = zone_of(rounded, local);
    if (drop.zone_changes || zone != drop.zone) shown += " " + zone;
    return shown;
}

bool offset_changes(const DropTime& drop, double t_s) {
    if (!std::isfinite(t_s) || t_s < 0 || t_s > 1e12) return false;
    const auto minute =
        static_cast<std::time_t>(std::llround((static_cast<double>(drop.instant) + t_s) / 60.0));
    const std::time_t rounded = minute * 60;
    std::tm then{}, at_drop{};
    if (!to_local(&rounded, &then) || !to_local(&drop.instant, &at_drop)) return false;
    return utc_offset(rounded, then) != utc_offset(drop.instant, at_drop) ||
           zone_of(rounded, then) != drop.zone;
}

} // namespace solmet::text
