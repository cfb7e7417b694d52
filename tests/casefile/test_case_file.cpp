// The incident case file: every text comes back exactly as typed, and every
// file that is not a readable case is refused with a reason, never half read.

#include "case_file.hpp"
#include "case_verdict.hpp"
#include "utf8_text.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace {

using solmet::casefile::Case;
using solmet::casefile::CaseFileError;
using solmet::casefile::read_case;
using solmet::casefile::write_case;

Case full_case() {
    Case c;
    c.shape = "Rectangle";
    c.product = "Phos-Chek G75-F - Historic";
    const char* typed[] = {"30", "10", "", "", "", "5.95", "10", "1", "1", "", "412"};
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
        // A name longer than a case keeps is refused on writing and reading.
        if (t.size() <= solmet::casefile::max_incident_chars) c.incident.name = t;
        EXPECT_EQ(read_case(write_case(c)), c);
    }
}

// A case written before the point of interest, the range and the mean annual
// discharge were kept opens without them; a case with them keeps them, texts
// as typed, and stays a version 1 file that an older reader opens too.
TEST(CaseFile, PointAndRangesAreOptional) {
    const Case older = read_case(R"({"format": "solmet-case", "version": 1,
        "inputs": {"shape": "Circle", "radius_ft": "25"}})");
    EXPECT_EQ(older.point_ft, "");
    EXPECT_FALSE(older.ranges);
    EXPECT_FALSE(older.inputs.contains("mean_annual_flow_cfs"));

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
    EXPECT_NE(write_case(c).find("\"mean_annual_flow_cfs\": \"412\""), std::string::npos);
    // Emptied, the mean annual discharge writes no key at all: the file is
    // the one a release without the field wrote, and reads back the same.
    c.inputs["mean_annual_flow_cfs"] = "";
    const std::string plain = write_case(c);
    EXPECT_EQ(plain.find("ranges"), std::string::npos);
    EXPECT_EQ(plain.find("point_of_interest"), std::string::npos);
    EXPECT_EQ(plain.find("mean_annual_flow"), std::string::npos);
    c.inputs.erase("mean_annual_flow_cfs");
    EXPECT_EQ(read_case(plain), c);
    EXPECT_EQ(write_case(c), plain);
}

// The points of interest come back in their order, names and distances as
// typed; a case without them writes no key and opens with none.
TEST(CaseFile, PointsOfInterestRoundTripInOrder) {
    using solmet::casefile::PointOfInterest;
    Case c = full_case();
    c.points = {{"Town intake", "15840"},
                {"Hatchery", "11 mi"},
                {"", "2.5mi"},
                {"Diversion \"Nr. 3\"\nEast", " 20 mi "},
                {"Ünïcödé 河", "not yet known"}};
    const std::string text = write_case(c);
    EXPECT_NE(text.find("\"points_of_interest\""), std::string::npos) << text;
    EXPECT_EQ(read_case(text), c);

    c.points.assign(solmet::casefile::max_points,
                    {std::string(solmet::casefile::max_point_name_chars, 'n'),
                     std::string(solmet::casefile::max_point_at_chars, '9')});
    EXPECT_EQ(read_case(write_case(c)), c);

    c.points.clear();
    EXPECT_EQ(write_case(c).find("points_of_interest"), std::string::npos);
    EXPECT_TRUE(read_case(write_case(c)).points.empty());
}

// What the reader refuses, the writer never writes: a window learns it
// before it saves.
TEST(CaseFile, PointsBeyondTheirLimitsAreNotWritten) {
    using solmet::casefile::max_points;
    Case c = full_case();
    c.points.assign(max_points + 1, {"p", "1"});
    ASSERT_TRUE(solmet::casefile::points_problem(c.points));
    EXPECT_EQ(solmet::casefile::points_problem(c.points)->field(), "points_of_interest");
    EXPECT_THROW(write_case(c), CaseFileError);
    c.points.assign(3, {"p", "1"});
    c.points[2].name = std::string(solmet::casefile::max_point_name_chars + 1, 'x');
    try {
        write_case(c);
        ADD_FAILURE() << "written";
    } catch (const CaseFileError& e) {
        EXPECT_EQ(e.field(), "points_of_interest[2].name");
    }
    c.points[2].name = "p";
    c.points[1].at = std::string(solmet::casefile::max_point_at_chars + 1, '9');
    EXPECT_EQ(solmet::casefile::points_problem(c.points)->field(), "points_of_interest[1].at");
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
        Malformed{"a mean annual discharge that is a number",
                  with_inputs(R"({"mean_annual_flow_cfs": 412})"),
                  "\"mean_annual_flow_cfs\" in \"inputs\" must be text, not number"},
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
                  "\"width_ft\" in \"ranges.low\" must be text"},
        Malformed{"point of interest as a number",
                  R"({"format": "solmet-case", "version": 1, "point_of_interest_ft": 30000})",
                  "\"point_of_interest_ft\""},
        Malformed{"deep nesting", nested(100000), "nested deeper"},
        Malformed{"larger than a case file", std::string(solmet::casefile::max_bytes + 1, ' '),
                  "larger than a case file"}),
    [](const auto& info) {
        std::string name = info.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// The exact words of each refusal: plain words, the place in the file, the
// true size; no raw byte of the file, nothing quoted at length.
struct Worded {
    const char* what;
    std::string bytes;
    std::string message;
    std::string field = {};   // "" when no one value is at fault
    std::string problem = {}; // with the field
};

class CaseFileMessage : public ::testing::TestWithParam<Worded> {};

TEST_P(CaseFileMessage, SaysExactlyWhatIsWrong) {
    const Worded& w = GetParam();
    try {
        read_case(w.bytes);
        ADD_FAILURE() << "read without complaint";
    } catch (const CaseFileError& e) {
        EXPECT_EQ(std::string(e.what()), w.message);
        EXPECT_EQ(e.field(), w.field);
        EXPECT_EQ(e.problem(), w.problem);
        EXPECT_EQ(e.located("ridge.solmet"),
                  "ridge.solmet: " + (w.field.empty() ? w.message : w.field + ": " + w.problem));
        // The technical words go to a Details part: short, and escaped too.
        EXPECT_LE(e.detail().size(), 300u) << e.detail();
        for (const std::string& text : {std::string(e.what()), e.detail()}) {
            for (const char ch : text) {
                const auto u = static_cast<unsigned char>(ch);
                EXPECT_FALSE(u < 0x20 || u == 0x7F || u == 0xFF || u == 0xC0) << text;
            }
        }
    }
}

const std::string head = R"({"format": "solmet-case", "version": 1, )";

INSTANTIATE_TEST_SUITE_P(
    Table, CaseFileMessage,
    ::testing::Values(
        Worded{"empty", "", "The file is not valid JSON: it is empty."},
        Worded{"trailing comma", head + "\n  \"inputs\": {\"width_ft\": \"10\",}}",
               "The file is not valid JSON: at line 2, column 31 it holds something that is not "
               "JSON."},
        Worded{"cut short", head + "\"inputs\": {",
               "The file is not valid JSON: at line 1, column 52 it ends before the case is "
               "complete."},
        Worded{"a byte that is not UTF-8", head + "\"program\": \"\xFF\xC0\"}",
               "The file is not valid JSON: at line 1, column 53 it holds a byte that is not UTF-8 "
               "text."},
        Worded{"a raw control character", head + "\"program\": \"\x01\"}",
               "The file is not valid JSON: at line 1, column 53 a text holds a control "
               "character."},
        Worded{"a trailing NUL byte", head + "\"program\": \"x\"}" + std::string(1, '\0'),
               "The file is not valid JSON: at line 1, column 56 it holds a NUL byte."},
        Worded{"a NUL byte inside a text", head + "\"program\": \"x" + std::string(1, '\0') + "\"}",
               "The file is not valid JSON: at line 1, column 54 it holds a NUL byte."},
        Worded{"a version followed by 400 zeros",
               "{\"format\": \"solmet-case\",\n \"version\": 1" + std::string(400, '0') + "}",
               "The file is not valid JSON: at line 2, column 13 it holds a number too large to "
               "read."},
        Worded{"version 2^63", head.substr(0, 37) + "9223372036854775808}",
               "The case file was written by a newer SOLMET (format version 9223372036854775808; "
               "this one reads 1). Open it with a newer SOLMET."},
        Worded{"version 2^64 - 1", head.substr(0, 37) + "18446744073709551615}",
               "The case file was written by a newer SOLMET (format version 18446744073709551615; "
               "this one reads 1). Open it with a newer SOLMET."},
        // Beyond 2^64 - 1 the parser keeps the number as a double: still a
        // whole number, and newer.
        Worded{"version 10^20", head.substr(0, 37) + "100000000000000000000}",
               "The case file was written by a newer SOLMET (format version "
               "100000000000000000000; this one reads 1). Open it with a newer SOLMET."},
        Worded{"version 1e300", head.substr(0, 37) + "1e300}",
               "The case file was written by a newer SOLMET (format version 1e+300; this one "
               "reads 1). Open it with a newer SOLMET."},
        Worded{"version -2^63", head.substr(0, 37) + "-9223372036854775808}",
               "The case file's \"version\" must be 1 or more."},
        Worded{"one MiB and a byte", std::string(solmet::casefile::max_bytes + 1, ' '),
               "The file is 1048577 bytes: larger than a case file can be (at most 1048576 "
               "bytes)."},
        Worded{"a number for a text", head + "\"inputs\": {\"width_ft\": 10}}",
               "\"width_ft\" in \"inputs\" must be text, not number.", "inputs.width_ft",
               "must be text, not number"},
        Worded{"program not text", head + "\"program\": [1]}",
               "\"program\" in the case must be text, not array.", "program",
               "must be text, not array"},
        Worded{"incident not an object", head + "\"incident\": \"Ridge\"}",
               "\"incident\" must be an object of texts, not string.", "incident",
               "must be an object of texts, not string"},
        Worded{"latitude beyond the pole", head + "\"incident\": {\"latitude\": \"91\"}}",
               "The case file's incident details: Latitude (decimal degrees) must lie between "
               "-90.0 and 90.0: \"91\".",
               "incident.latitude",
               "Latitude (decimal degrees) must lie between -90.0 and 90.0: \"91\""},
        Worded{"points of interest not a list", head + "\"points_of_interest\": {\"at\": \"1\"}}",
               "\"points_of_interest\" must be a list of points, not object.", "points_of_interest",
               "must be a list of points, not object"},
        Worded{"a point that is not an object",
               head + "\"points_of_interest\": [{\"at\": \"1\"}, \"Hatchery\"]}",
               "\"points_of_interest[1]\" must be an object with a name and a distance, not "
               "string.",
               "points_of_interest[1]", "must be an object with a name and a distance, not string"},
        Worded{"a point's name as a number",
               head + "\"points_of_interest\": [{}, {}, {\"name\": 3, \"at\": \"1\"}]}",
               "\"name\" in \"points_of_interest[2]\" must be text, not number.",
               "points_of_interest[2].name", "must be text, not number"},
        Worded{"a point's distance as a number",
               head + "\"points_of_interest\": [{\"name\": \"Intake\", \"at\": 15840}]}",
               "\"at\" in \"points_of_interest[0]\" must be text, not number.",
               "points_of_interest[0].at", "must be text, not number"},
        Worded{"a point's name too long",
               head + "\"points_of_interest\": [{\"name\": \"" + std::string(501, 'n') + "\"}]}",
               "\"name\" in \"points_of_interest[0]\" is 501 characters, more than the 500 a "
               "case keeps.",
               "points_of_interest[0].name", "501 characters, more than the 500 a case keeps"},
        Worded{"101 points",
               [] {
                   std::string list;
                   for (int i = 0; i < 101; ++i)
                       list += std::string(i ? "," : "") + "{}";
                   return head + "\"points_of_interest\": [" + list + "]}";
               }(),
               "\"points_of_interest\" holds 101 points, more than the 100 a case keeps.",
               "points_of_interest", "101 points, more than the 100 a case keeps"},
        Worded{"a long name twice, escaped and cut",
               head + "\"inputs\": {\"\\u202e" + std::string(100, 'k') + "\": \"1\", \"\\u202e" +
                   std::string(100, 'k') + "\": \"2\"}}",
               "The file names \"\\u202E" + std::string(39, 'k') + "...\" twice."}),
    [](const auto& info) {
        std::string name = info.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// The incident texts are limited where they are typed, so that whatever is
// saved opens again: a case with every text at its limit, each character
// one that JSON writes as a six-byte escape, reads back whole.
TEST(CaseFile, AFullCaseAtTheTextLimitsReadsBack) {
    using namespace solmet::casefile;
    Case c = full_case();
    const std::string control(1, '\x01');
    const auto fill = [&](std::size_t n) {
        std::string t;
        for (std::size_t i = 0; i < n; ++i)
            t += i % 2 ? control : "\"";
        return t;
    };
    c.incident = {
        fill(max_incident_chars), fill(max_incident_chars), fill(max_incident_chars), "", "",
        fill(max_incident_chars), fill(max_notes_chars)};
    for (const char* k : input_keys)
        c.inputs[k] = std::string(1000, ' ') + "10";
    c.program = fill(200);
    const std::string bytes = write_case(c);
    EXPECT_LT(bytes.size(), max_bytes / 4) << "far below the reader's limit";
    EXPECT_EQ(read_case(bytes), c);

    EXPECT_FALSE(incident_text_problem("notes", fill(max_notes_chars)));
    EXPECT_FALSE(incident_text_problem("name", std::string(max_incident_chars, 'x')));
    // Characters, not bytes: 500 letters of four bytes each are 500.
    std::string fire;
    for (std::size_t i = 0; i < max_incident_chars; ++i)
        fire += "\xF0\x9F\x94\xA5";
    EXPECT_FALSE(incident_text_problem("stream", fire));
    EXPECT_EQ(incident_text_problem("notes", std::string(120000, '"')),
              "120000 characters, more than the 20000 a case keeps");
    EXPECT_EQ(incident_text_problem("reporter", fire + "x"),
              "501 characters, more than the 500 a case keeps");
}

// A text of stray bytes is one rule's on writing and on reading: each byte
// that is no part of well-formed UTF-8 is written as one U+FFFD and counted
// as the character it is written as. A text the writer lets through opens
// again; one it refuses, the reader refuses too. (600 stray continuation
// bytes counted as nothing passed the 500-character limit, and the case
// they were written into never opened.)
TEST(CaseFile, StrayBytesCountAsTheCharactersTheyAreWrittenAs) {
    using solmet::casefile::max_incident_chars;
    using solmet::casefile::max_point_name_chars;
    static_assert(max_incident_chars == 500 && max_point_name_chars == 500);
    const auto times = [](std::string_view s, std::size_t n) {
        std::string out;
        for (std::size_t i = 0; i < n; ++i)
            out += s;
        return out;
    };
    struct Row {
        const char* what;
        std::string bytes;
        std::size_t characters; // as written
    };
    const Row rows[] = {
        {"600 stray continuation bytes", std::string(600, '\x80'), 600},
        {"400 bytes 0xFF and 300 bytes 0xBF", std::string(400, '\xFF') + std::string(300, '\xBF'),
         700},
        {"500 stray continuation bytes", std::string(500, '\x80'), 500},
        {"250 lead bytes short of their tail", times("\xE2\x82", 250), 500},
        {"251 lead bytes short of their tail", times("\xE2\x82", 251), 502},
        {"300 overlong slashes", times("\xC0\xAF", 300), 600},
        {"499 letters and a stray byte", std::string(499, 'a') + "\xC0", 500},
        {"500 letters and a stray byte", std::string(500, 'a') + "\xC0", 501},
        {"500 four-byte letters", times("\xF0\x9F\x94\xA5", 500), 500},
        {"a surrogate written in UTF-8", times("\xED\xA0\x80", 200), 600},
    };
    const std::string placeholder = "PLACEHOLDER";
    for (const Row& r : rows) {
        for (const bool point : {true, false}) {
            SCOPED_TRACE(std::string(r.what) + (point ? " as a point's name" : " as a fire name"));
            const auto with_text = [&](const std::string& t) {
                Case c = full_case();
                if (point) {
                    c.points = {{t, "100"}};
                } else {
                    c.incident.name = t;
                }
                return c;
            };
            const auto kept = [&](const Case& c) {
                return point ? c.points.at(0).name : c.incident.name;
            };
            const std::string as_written = solmet::text::replaced_utf8(r.bytes);
            EXPECT_EQ(solmet::text::utf8_characters(r.bytes), r.characters);
            EXPECT_EQ(solmet::text::utf8_characters(as_written), r.characters);
            const bool fits = r.characters <= 500;
            try {
                const Case back = read_case(write_case(with_text(r.bytes)));
                EXPECT_TRUE(fits) << "written, and read back";
                EXPECT_EQ(kept(back), as_written);
            } catch (const CaseFileError& e) {
                EXPECT_FALSE(fits) << e.what();
                EXPECT_NE(std::string(e.what()).find(std::to_string(r.characters) + " characters"),
                          std::string::npos)
                    << e.what();
            }
            // The text as it would have been written: the reader refuses it
            // exactly when the writer did.
            std::string file = write_case(with_text(placeholder));
            file.replace(file.find(placeholder), placeholder.size(), as_written);
            try {
                EXPECT_EQ(kept(read_case(file)), as_written);
                EXPECT_TRUE(fits) << "read";
            } catch (const CaseFileError& e) {
                EXPECT_FALSE(fits) << e.what();
            }
        }
    }
}

// The one mapping from an incident key to its text, which the command line's
// --incident, the Incident Details' checks and the page all take: each key
// its own text, and no other key any.
TEST(CaseFile, EachIncidentKeyNamesItsOwnText) {
    using solmet::casefile::Incident;
    using solmet::casefile::incident_keys;
    using solmet::casefile::incident_text;
    Incident incident;
    for (std::size_t k = 0; k < incident_keys.size(); ++k)
        *incident_text(incident, incident_keys[k]) = std::to_string(k);
    EXPECT_EQ(incident, (Incident{"0", "1", "2", "3", "4", "5", "6"}));
    const Incident& kept = incident;
    EXPECT_EQ(*incident_text(kept, "notes"), "6");
    for (const char* other : {"", "Name", "note", "date"})
        EXPECT_EQ(incident_text(kept, other), nullptr) << other;
    // A case file holds the incident under the same keys.
    Case c = full_case();
    c.incident = incident;
    const std::string file = write_case(c);
    for (std::size_t k = 0; k < incident_keys.size(); ++k)
        EXPECT_NE(
            file.find("\"" + std::string(incident_keys[k]) + "\": \"" + std::to_string(k) + "\""),
            std::string::npos)
            << incident_keys[k];
}

// What the reader would refuse is never written: a typed text of a megabyte
// (the command line takes " 10 " with any white space) is named instead.
TEST(CaseFile, ACaseTooLargeToReadIsNotWritten) {
    Case c = full_case();
    c.inputs["width_ft"] = std::string(solmet::casefile::max_bytes, ' ') + "10";
    try {
        write_case(c);
        ADD_FAILURE() << "written";
    } catch (const CaseFileError& e) {
        EXPECT_EQ(e.field(), "inputs.width_ft");
        EXPECT_EQ(std::string(e.what()),
                  "The case would be 1049664 bytes, larger than a case file can be (at most "
                  "1048576 bytes). Its longest text, inputs.width_ft, is 1048578 characters long.");
    }
}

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

namespace {

// The fuzz target's seeds, replayed with its rules on every test run: each
// file is refused with a reason, or reads back as it writes, and its verdict
// names a field or what the case lacks.
TEST(CaseFileCorpus, EverySeedIsRefusedOrReadsBack) {
    std::size_t seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(SOLMET_CASE_CORPUS)) {
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        ++seeds;
        Case c;
        try {
            c = read_case(bytes);
        } catch (const CaseFileError& e) {
            EXPECT_FALSE(std::string(e.what()).empty());
            continue;
        }
        EXPECT_EQ(read_case(write_case(c)), c);
        try {
            const auto verdict = solmet::casefile::judge_case(c, {"Phos-Chek MVP-Fx"});
            EXPECT_EQ(verdict.complete(), verdict.message().empty());
        } catch (const CaseFileError& e) {
            EXPECT_FALSE(e.field().empty());
        }
    }
    EXPECT_GE(seeds, 15u);
}

} // namespace
