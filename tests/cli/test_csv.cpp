// The CSV reader and writer on their own: quoting, line breaks of every
// kind, and broken records that must not swallow the records after them.

#include "csv.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using solmet::cli::csv_row;
using solmet::cli::CsvReader;
using solmet::cli::CsvRecord;
using Fields = std::vector<std::string>;

struct ExpectedRecord {
    Fields fields;
    std::size_t line;
    bool broken = false;
    bool blank = false;
};

struct ReadCase {
    const char* name;
    std::string text;
    std::vector<ExpectedRecord> records;
};

class CsvRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(CsvRead, SplitsRecordsAndFields) {
    const ReadCase& c = GetParam();
    std::istringstream in(c.text);
    CsvReader reader(in);
    std::vector<CsvRecord> got;
    for (CsvRecord r; reader.next(r);)
        got.push_back(r);
    ASSERT_EQ(got.size(), c.records.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE("record " + std::to_string(i));
        EXPECT_EQ(got[i].line, c.records[i].line);
        EXPECT_EQ(!got[i].error.empty(), c.records[i].broken) << got[i].error;
        EXPECT_EQ(got[i].blank, c.records[i].blank);
        if (!c.records[i].broken) {
            EXPECT_EQ(got[i].fields, c.records[i].fields);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CsvRead,
    ::testing::Values(
        ReadCase{"Empty", "", {}}, ReadCase{"Plain", "a,b,c\n", {{{"a", "b", "c"}, 1}}},
        ReadCase{"NoFinalLineBreak", "a,,c", {{{"a", "", "c"}, 1}}},
        ReadCase{"Crlf", "a,b\r\nc,d\r\n", {{{"a", "b"}, 1}, {{"c", "d"}, 2}}},
        ReadCase{"LoneCr", "a,b\rc\r", {{{"a", "b"}, 1}, {{"c"}, 2}}},
        ReadCase{"QuotedCommaAndQuotes",
                 "\"x,y\",\"he said \"\"hi\"\"\",\"\"\n",
                 {{{"x,y", "he said \"hi\"", ""}, 1}}},
        ReadCase{"LineBreakInsideQuotes",
                 "\"multi\r\nline\",z\nnext\n",
                 {{{"multi\r\nline", "z"}, 1}, {{"next"}, 3}}},
        ReadCase{"BlanksKept", " a , b \n", {{{" a ", " b "}, 1}}},
        ReadCase{"BlankLine", "a\n\nb\n", {{{"a"}, 1}, {{""}, 2, false, true}, {{"b"}, 3}}},
        ReadCase{"QuoteInsideUnquotedField", "ab\"c,d\nok\n", {{{}, 1, true}, {{"ok"}, 2}}},
        ReadCase{"TextAfterClosingQuote", "\"ab\"c,d\r\nok\n", {{{}, 1, true}, {{"ok"}, 2}}},
        ReadCase{"QuoteNeverClosed", "x\n\"open\nno close", {{{"x"}, 1}, {{}, 2, true}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CsvWrite, EveryFieldReadsBackAsWritten) {
    const Fields fields = {
        "plain", "",   " lead",       "trail\t",    "a,b",
        "q\"q",  "\"", "line\nbreak", "cr\rlf\r\n", "Phos-Chek G75-F - Historic"};
    const std::string row = csv_row(fields);
    EXPECT_EQ(row.substr(0, 7), "plain,,") << "fields that need no quotes get none";
    // A CR LF record end next to cells holding CR, LF and CR LF of their own.
    const std::string crlf_row = csv_row(fields, solmet::cli::CsvLineEnd::crlf);
    EXPECT_EQ(crlf_row, row.substr(0, row.size() - 1) + "\r\n");
    std::istringstream in(row + crlf_row + row);
    CsvReader reader(in);
    CsvRecord r;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(reader.next(r));
        EXPECT_EQ(r.error, "");
        EXPECT_EQ(r.fields, fields);
    }
    EXPECT_FALSE(reader.next(r));
}

} // namespace
