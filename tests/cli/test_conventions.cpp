// solmet-cli behaves as a shell user expects of a GNU-style tool: "-" for
// the standard streams, messages named by the program and subcommand, the
// option actually mistaken reported first, --version and help in the usual
// shape.

#include "cli_process.hpp"
#include "help_format.hpp"
#include "solmet_version.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using namespace solmet::cli::testing;
namespace fs = std::filesystem;

const Args circle_case = {"--shape", "circle", "--radius", "3", "--product",  "1", "--rate", "3",
                          "--width", "10",     "--depth",  "1", "--velocity", "1"};

// The case `run --save -` writes on standard output.
std::string saved_case() {
    const Outcome o = run_cli(with(with({"run"}, circle_case), {"--save", "-"}));
    EXPECT_EQ(o.status, 0) << o.err;
    return o.out;
}

TEST(CliStreams, DashIsStandardInputAndOutput) {
    const std::string text = saved_case();
    ASSERT_NE(text.find("\"format\": \"solmet-case\""), std::string::npos) << text;
    const TempFile file(text);

    // open - reads the case from standard input and says what open CASE says.
    const Outcome from_file = run_cli({"open", file.path()});
    const Outcome from_stdin = run_cli({"open", "-"}, text);
    ASSERT_EQ(from_file.status, 0) << from_file.err;
    EXPECT_EQ(from_stdin.status, 0) << from_stdin.err;
    EXPECT_EQ(from_stdin.out, from_file.out);

    // report -o - writes the PDF itself on standard output, no file named "-".
    ASSERT_FALSE(fs::exists("-"));
    const Outcome pdf = run_cli({"report", file.path(), "-o", "-"});
    if (pdf.status != 0 && (pdf.err.find("without the window") != std::string::npos ||
                            pdf.err.find("not available on Windows") != std::string::npos))
        GTEST_SKIP() << "solmet-cli built without the report module";
    EXPECT_EQ(pdf.status, 0) << pdf.err;
    EXPECT_EQ(pdf.out.rfind("%PDF-", 0), 0u) << pdf.out.substr(0, 40);
    EXPECT_FALSE(fs::exists("-"));
}

struct Mistake {
    const char* name;
    Args args;
    std::string err; // the first line of standard error, exactly
};

class CliMistakes : public ::testing::TestWithParam<Mistake> {};

// The option or argument actually wrong is named, before any required option
// that is missing, and the message says which program and subcommand speak.
TEST_P(CliMistakes, NameTheFaultFirst) {
    const Mistake& m = GetParam();
    const Outcome o = run_cli(m.args);
    EXPECT_EQ(o.status, 2) << o.err;
    EXPECT_TRUE(o.out.empty()) << o.out;
    ASSERT_FALSE(lines_of(o.err).empty());
    EXPECT_EQ(lines_of(o.err).at(0), m.err);
}

INSTANTIATE_TEST_SUITE_P(
    Usage, CliMistakes,
    ::testing::Values(
        Mistake{"UnknownOptionOfTheProgram", {"--bogus"}, "solmet-cli: unknown option \"--bogus\""},
        Mistake{"UnknownOptionBeforeMissingRequired",
                {"load", "--bogus"},
                "solmet-cli load: unknown option \"--bogus\""},
        Mistake{"ExtraArgumentBeforeMissingRequired",
                {"reach", "extra", "--load", "1"},
                "solmet-cli reach: unexpected argument \"extra\""},
        Mistake{"MissingRequired",
                {"reach", "--load", "20", "--width", "10", "--depth", "1", "--toxicity", "100",
                 "--misapplication-length", "30"},
                "solmet-cli reach: --velocity is required"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CliIdentity, VersionNamesProgramPackageAndLicence) {
    const Outcome o = run_cli({"--version"});
    EXPECT_EQ(o.status, 0) << o.err;
    const std::vector<std::string> lines = lines_of(o.out);
    ASSERT_EQ(lines.size(), 3u) << o.out;
    EXPECT_EQ(lines[0], "solmet-cli (SOLMET) " SOLMET_VERSION);
    EXPECT_EQ(lines[1], "Copyright (c) " SOLMET_COPYRIGHT);
    EXPECT_EQ(lines[2].rfind("License: MIT", 0), 0u) << lines[2];
}

class CliHelpShape : public ::testing::TestWithParam<const char*> {};

// Help fits a 79-column terminal and names what its arguments are.
TEST_P(CliHelpShape, FitsSeventyNineColumns) {
    const std::string subcommand = GetParam();
    const Outcome o = run_cli(subcommand.empty() ? Args{"--help"} : Args{subcommand, "--help"});
    EXPECT_EQ(o.status, 0) << o.err;
    for (const std::string& line : lines_of(o.out))
        EXPECT_LE(line.size(), 79u) << subcommand << ": " << line;
    EXPECT_EQ(o.out.find("FILE"), std::string::npos) << o.out;
    if (subcommand == "open" || subcommand == "report")
        EXPECT_NE(o.out.find(" CASE"), std::string::npos) << o.out;
    if (subcommand == "report") EXPECT_NE(o.out.find(" PDF "), std::string::npos) << o.out;
}

INSTANTIATE_TEST_SUITE_P(Subcommands, CliHelpShape,
                         ::testing::Values("", "products", "load", "reach", "run", "open", "report",
                                           "profile", "point", "range", "batch"));

} // namespace

// The help's wrapping keeps every line within the terminal, also where a word
// cannot be broken: an installed file's path under a longer prefix than the
// one the help was laid out for (/usr/local against /usr) starts its line
// further left instead of running past column 79.
TEST(HelpWrap, AnUnbreakableWordMovesLeftToEndByTheWidth) {
    struct Case {
        const char* what;
        const char* text;
        std::size_t width, indent;
        const char* wrapped;
    };
    const Case cases[] = {
        {"words wrap at the indent", "aa bb cc", 8, 3, "   aa bb\n   cc\n"},
        {"a word that fits after the indent stays there", "aa bbbbb", 8, 3, "   aa\n   bbbbb\n"},
        {"a longer word ends at the width", "aa bbbbbbb", 8, 3, "   aa\n bbbbbbb\n"},
        {"and the words after it go back to the indent", "aa bbbbbbb c dd", 8, 3,
         "   aa\n bbbbbbb\n   c dd\n"},
        {"a word longer than the width starts at the margin", "aa bbbbbbbbbb c", 8, 3,
         "   aa\nbbbbbbbbbb\n   c\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(solmet::cli::wrap_text(c.text, c.width, c.indent, c.indent), c.wrapped) << c.what;
}
