// What a message shows of a text a user or a file gave: every control as a
// visible escape, so that no name can break a line, drive a terminal or turn
// the message around it backwards; every other character as it is.

#include "visible.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using solmet::text::visible;
using solmet::text::visible_utf8;

struct Shown {
    const char* what;
    std::string text;
    std::string shown;      // by visible()
    std::string shown_utf8; // by visible_utf8(), "" when the same
};

class Visible : public ::testing::TestWithParam<Shown> {};

TEST_P(Visible, EscapesEveryControlAndKeepsTheRest) {
    const Shown& c = GetParam();
    EXPECT_EQ(visible(c.text), c.shown);
    EXPECT_EQ(visible_utf8(c.text), c.shown_utf8.empty() ? c.shown : c.shown_utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Visible,
    ::testing::Values(
        Shown{"plain", "Ridge Fire 44.05", "Ridge Fire 44.05", ""},
        Shown{"letters beyond ASCII",
              "R\xC3\xADo Se\xC3\xB1"
              "al \xE6\xB2\xB3 \xF0\x9F\x94\xA5",
              "R\xC3\xADo Se\xC3\xB1"
              "al \xE6\xB2\xB3 \xF0\x9F\x94\xA5",
              ""},
        Shown{"line breaks and tabs", "a\nb\r\tc", "a\\nb\\r\\tc", ""},
        Shown{"terminal escape", "\x1B[2J\x07", "\\x1B[2J\\x07", ""},
        Shown{"DEL",
              "a\x7F"
              "b",
              "a\\x7Fb", ""},
        Shown{"C1 controls",
              "\xC2\x80"
              "x\xC2\x85y\xC2\x9F",
              "\\u0080x\\u0085y\\u009F", ""},
        Shown{"not C1: U+00A0 and U+00C2", "\xC2\xA0\xC3\x82", "\xC2\xA0\xC3\x82", ""},
        Shown{"line and paragraph separators",
              "a\xE2\x80\xA8"
              "b\xE2\x80\xA9",
              "a\\u2028b\\u2029", ""},
        Shown{"bidirectional overrides",
              "\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD\xE2\x80\xAE",
              "\\u202A\\u202B\\u202C\\u202D\\u202E", ""},
        Shown{"bidirectional isolates", "x\xE2\x81\xA6\xE2\x81\xA7\xE2\x81\xA8\xE2\x81\xA9y",
              "x\\u2066\\u2067\\u2068\\u2069y", ""},
        Shown{"neighbours kept: U+2027, U+202F, U+2065, U+206A",
              "\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA",
              "\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA", ""},
        Shown{"a reversed name", "case\xE2\x80\xAEtemlos.exe", "case\\u202Etemlos.exe", ""},
        Shown{"invalid UTF-8: kept, or escaped for a box",
              "a\xFF"
              "b\xC0\xAF\xED\xA0\x80",
              "a\xFF"
              "b\xC0\xAF\xED\xA0\x80",
              "a\\xFFb\\xC0\\xAF\\xED\\xA0\\x80"},
        Shown{"a cut sequence at the end", "ab\xE2\x80", "ab\xE2\x80", "ab\\xE2\\x80"},
        Shown{"NUL", std::string("a\0b", 3), "a\\x00b", ""}),
    [](const auto& info) {
        std::string name = info.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

} // namespace
