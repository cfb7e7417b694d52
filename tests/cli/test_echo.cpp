// The pieces that keep a batch bounded and its messages printable: what a
// message repeats of the input, lines read with a cap, CSV records read with
// one.

#include "csv.hpp"
#include "echo.hpp"
#include "line_input.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using solmet::cli::echo;
using solmet::cli::echo_length;

struct EchoCase {
    const char* name;
    std::string text;
    std::string shown;
};

class Echo : public ::testing::TestWithParam<EchoCase> {};

TEST_P(Echo, IsShortAndPrintable) {
    EXPECT_EQ(echo(GetParam().text), GetParam().shown);
}

const std::string eighty(echo_length, 'a');

INSTANTIATE_TEST_SUITE_P(
    Texts, Echo,
    ::testing::Values(EchoCase{"Plain", "width 10", "width 10"}, EchoCase{"Empty", "", ""},
                      EchoCase{"LineBreaksAndTab", "a\nb\r\tc", "a\\nb\\r\\tc"},
                      EchoCase{"TerminalEscapeAndNul", std::string("\x1b[2J\0\x7f", 6),
                               "\\x1B[2J\\x00\\x7F"},
                      EchoCase{"ExactlyTheLimit", eighty, eighty},
                      EchoCase{"OneOver", eighty + "b", eighty + "..."},
                      // 80 characters of two bytes each: nothing cut inside one.
                      EchoCase{"Utf8CountedByCharacter",
                               [] {
                                   std::string s;
                                   for (std::size_t i = 0; i <= echo_length; ++i)
                                       s += "\xC3\xA9";
                                   return s;
                               }(),
                               [] {
                                   std::string s;
                                   for (std::size_t i = 0; i < echo_length; ++i)
                                       s += "\xC3\xA9";
                                   return s + "...";
                               }()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadLine, KeepsAtMostTheLimitAndSkipsTheRest) {
    std::istringstream in("abc\n"
                          "abcdef\n"
                          "abcdefg\n"
                          "\n"
                          "last");
    struct Expected {
        std::string text;
        bool too_long;
    };
    const std::vector<Expected> expected = {
        {"abc", false}, {"abcdef", false}, {"abcdef", true}, {"", false}, {"last", false}};
    solmet::cli::Line line;
    for (const Expected& e : expected) {
        ASSERT_TRUE(solmet::cli::read_line(*in.rdbuf(), line, 6));
        EXPECT_EQ(line.text, e.text);
        EXPECT_EQ(line.too_long, e.too_long) << e.text;
    }
    EXPECT_FALSE(solmet::cli::read_line(*in.rdbuf(), line, 6));
}

TEST(CsvReadLimit, ALongRecordIsReadToItsEndAndMarked) {
    // The second record's quoted field spans lines and commas beyond the
    // limit; the reader still finds where it ends.
    std::istringstream in("a,b\n"
                          "\"0123456789\n,,,,,,,,,,\",x\n"
                          ",,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,\n"
                          "c,d\n");
    solmet::cli::CsvReader reader(in, 8);
    struct Expected {
        std::size_t line;
        bool too_long;
        std::size_t fields_at_most;
    };
    const std::vector<Expected> expected = {
        {1, false, 2}, {2, true, 1}, {4, true, 8}, {5, false, 2}};
    solmet::cli::CsvRecord record;
    for (const Expected& e : expected) {
        ASSERT_TRUE(reader.next(record));
        EXPECT_EQ(record.line, e.line);
        EXPECT_EQ(record.too_long, e.too_long) << e.line;
        EXPECT_LE(record.fields.size(), e.fields_at_most) << e.line;
        EXPECT_EQ(record.error, "") << e.line;
    }
    EXPECT_EQ(record.fields, (std::vector<std::string>{"c", "d"}));
    EXPECT_FALSE(reader.next(record));
}

} // namespace
