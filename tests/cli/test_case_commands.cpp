// The case file on the command line: `run --save` keeps what was typed and
// what was computed, `open` and `report` compute it again. Each test runs the
// built solmet-cli in a directory of its own.

#include "case_commands.hpp"
#include "case_file.hpp"
#include "cli_process.hpp"
#include "utf8_text.hpp"

#include "../support/environment.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using solmet::cli::testing::Args;
using solmet::cli::testing::lines_of;
using solmet::cli::testing::Outcome;
using solmet::cli::testing::run_cli;
using solmet::cli::testing::with;

using solmet::cli::testing::read_file;
using solmet::cli::testing::write_file;

std::string program_version() {
    static const std::string version = [] {
        const Outcome o = run_cli({"--version"});
        // "solmet-cli (SOLMET) 1.2.3": the files and reports name the program
        // by its version alone.
        const std::string first = lines_of(o.out).at(0);
        return "SOLMET " + first.substr(first.rfind(' ') + 1);
    }();
    return version;
}

// A fresh directory for one test's files, removed with everything in it.
class CaseDir : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("solmet-case-test-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // The names in the directory: what a failed write must not leave behind.
    std::vector<std::string> listing() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
};

// The drop and stream options of a run, with the odd texts a field can hold.
struct RunCase {
    const char* name;
    Args options;
    const char* shape;   // as the form's list spells it
    const char* product; // the catalogue name the case must hold
    std::map<std::string, std::string> typed;
};

const Args rectangle = {"--shape",   "rectangle", "--drop-length", " 30 ", "--drop-width", "1_0",
                        "--product", "3",         "--rate",        "2",    "--width",      "10",
                        "--depth",   "1",         "--velocity",    "1"};

class CaseRoundTrip : public CaseDir, public ::testing::WithParamInterface<RunCase> {};

// What `run --save` printed, `open` prints again, as text and as JSON, and
// the file holds the texts exactly as typed.
TEST_P(CaseRoundTrip, OpenPrintsWhatRunPrintedAndTheFileKeepsTheTexts) {
    const RunCase& c = GetParam();
    const std::string file = path("case.solmet");
    const Outcome saved = run_cli(with(with({"run"}, c.options), {"--save", file, "--json"}));
    ASSERT_EQ(saved.status, 0) << saved.err;

    const Outcome opened = run_cli({"open", file, "--json"});
    ASSERT_EQ(opened.status, 0) << opened.err;
    EXPECT_EQ(json::parse(opened.out), json::parse(saved.out));
    EXPECT_EQ(opened.err.find("differ"), std::string::npos) << opened.err;

    const Outcome text_run = run_cli(with({"run"}, c.options));
    const Outcome text_open = run_cli({"open", file});
    EXPECT_EQ(text_open.status, 0) << text_open.err;
    EXPECT_EQ(text_open.out, text_run.out);
    // Notes and warnings alike, each named by the subcommand that gives it.
    std::string run_err = text_run.err;
    for (std::size_t at = 0; (at = run_err.find("solmet-cli run:", at)) != std::string::npos;)
        run_err.replace(at, 15, "solmet-cli open:");
    EXPECT_EQ(text_open.err, run_err);

    const solmet::casefile::Case kept = solmet::casefile::read_case(read_file(file));
    EXPECT_EQ(kept.shape, c.shape);
    EXPECT_EQ(kept.product, c.product);
    EXPECT_EQ(kept.inputs, c.typed);
    EXPECT_EQ(kept.program, program_version());
    const json out = json::parse(saved.out);
    EXPECT_EQ(kept.results,
              (std::map<std::string, std::string>{{"area_ft2", out.at("area_text")},
                                                  {"load_lb", out.at("load_text")},
                                                  {"discharge_cfs", out.at("discharge_text")},
                                                  {"exposure_hours", out.at("exposure_hours_text")},
                                                  {"reach_ft", out.at("reach_length_text")}}));
}

INSTANTIATE_TEST_SUITE_P(
    Runs, CaseRoundTrip,
    ::testing::Values(RunCase{"OddTextsAndProductByIndex",
                              rectangle,
                              "Rectangle",
                              "Phos-Chek 259-Fx",
                              {{"drop_length_ft", " 30 "},
                               {"drop_width_ft", "1_0"},
                               {"rate_gal_per_100ft2", "2"},
                               {"width_ft", "10"},
                               {"depth_ft", "1"},
                               {"velocity_ft_s", "1"}}},
                      RunCase{"EllipseWithSlopeAndExponent",
                              {"--shape", "ELLIPSE", "--r1", "1.5e1", "--r2", "+20", "--product",
                               "Phos-Chek G75-F - Historic", "--rate", "5.950", "--width", "4",
                               "--depth", "0.5", "--velocity", "1_0.0", "--slope", " 0.5"},
                              "Ellipse",
                              "Phos-Chek G75-F - Historic",
                              {{"r1_ft", "1.5e1"},
                               {"r2_ft", "+20"},
                               {"rate_gal_per_100ft2", "5.950"},
                               {"width_ft", "4"},
                               {"depth_ft", "0.5"},
                               {"velocity_ft_s", "1_0.0"},
                               {"slope_pct", " 0.5"}}},
                      RunCase{"CircleThroughSeveralOrders",
                              {"--shape", "Circle", "--radius", "0100", "--product", "1", "--rate",
                               "6", "--width", "3", "--depth", "1", "--velocity", "1"},
                              "Circle",
                              "Phos-Chek MVP-Fx",
                              {{"radius_ft", "0100"},
                               {"rate_gal_per_100ft2", "6"},
                               {"width_ft", "3"},
                               {"depth_ft", "1"},
                               {"velocity_ft_s", "1"}}},
                      // The case keeps the mean annual discharge as typed, and
                      // `open` gives the field-data estimate with Q/Qa again.
                      RunCase{"MeanAnnualFlowForTheFieldEstimate",
                              {"--shape", "circle", "--radius", "25", "--product", "1", "--rate",
                               "4", "--width", "10", "--depth", "1", "--velocity", "1",
                               "--mean-annual-flow", " 4.0e1"},
                              "Circle",
                              "Phos-Chek MVP-Fx",
                              {{"radius_ft", "25"},
                               {"rate_gal_per_100ft2", "4"},
                               {"width_ft", "10"},
                               {"depth_ft", "1"},
                               {"velocity_ft_s", "1"},
                               {"mean_annual_flow_cfs", " 4.0e1"}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct IncidentCase {
    const char* name;
    Args items;                                     // each given as --incident ITEM
    std::optional<solmet::casefile::Incident> kept; // nullopt: refused
    const char* message;                            // in the refusal
};

class CaseIncident : public CaseDir, public ::testing::WithParamInterface<IncidentCase> {};

// Incident details go into the case as given; a wrong key or coordinate is a
// usage error that names it, and then nothing is written.
TEST_P(CaseIncident, KeepsTheDetailsOrNamesWhatIsWrong) {
    const IncidentCase& c = GetParam();
    const std::string file = path("case.solmet");
    Args args = with({"run"}, with(rectangle, {"--save", file}));
    for (const std::string& item : c.items)
        args = with(args, {"--incident", item});
    const Outcome o = run_cli(args);
    if (!c.kept) {
        EXPECT_EQ(o.status, 2);
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
        EXPECT_TRUE(o.out.empty()) << o.out;
        EXPECT_FALSE(fs::exists(file));
        return;
    }
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(solmet::casefile::read_case(read_file(file)).incident, *c.kept);
}

INSTANTIATE_TEST_SUITE_P(
    Details, CaseIncident,
    ::testing::Values(
        IncidentCase{
            "Every",
            {"name=Ridge Fire", "datetime=2026-07-04 14:30", "stream=Bear Creek", "latitude=-45.5",
             "longitude=170.25", "reporter=J. Doe", "notes=drop at 2 = 3 o'clock\nsecond line"},
            solmet::casefile::Incident{"Ridge Fire", "2026-07-04 14:30", "Bear Creek", "-45.5",
                                       "170.25", "J. Doe", "drop at 2 = 3 o'clock\nsecond line"},
            ""},
        IncidentCase{"LastOfARepeatedKeyAndEmptyValue",
                     {"name=first", "name=<b>second</b>", "stream="},
                     solmet::casefile::Incident{"<b>second</b>", "", "", "", "", "", ""},
                     ""},
        IncidentCase{"EdgesOfTheCoordinates",
                     {"latitude=90", "longitude=-180"},
                     solmet::casefile::Incident{"", "", "", "90", "-180", "", ""},
                     ""},
        IncidentCase{
            "UnknownKey", {"name=x", "colour=red"}, std::nullopt, "unknown key \"colour\""},
        IncidentCase{
            "NoEqualsSign", {"Ridge Fire"}, std::nullopt, "\"Ridge Fire\" is not KEY=VALUE"},
        IncidentCase{
            "LatitudeBeyondThePole", {"latitude=90.5"}, std::nullopt, "--incident latitude"},
        IncidentCase{"LongitudeNotANumber", {"longitude=170E"}, std::nullopt, "not a number"},
        IncidentCase{"KeysAreLowerCase", {"Name=x"}, std::nullopt, "unknown key \"Name\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CaseDir, IncidentWithoutSaveIsAUsageError) {
    const Outcome o = run_cli(with({"run"}, with(rectangle, {"--incident", "name=x"})));
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find("--incident goes with --save"), std::string::npos) << o.err;
}

// A case keeps the mean annual discharge, not Q/Qa: `run --save` refuses a
// bare ratio it would drop, and saves nothing.
TEST_F(CaseDir, QOverQaIsNotSavedSilentlyWithoutItsMeanAnnualDischarge) {
    const std::string file = path("ratio.solmet");
    const Outcome o = run_cli(with({"run"}, with(rectangle, {"--q-ratio", "0.5", "--save", file})));
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find("--q-ratio is not kept in a case file"), std::string::npos) << o.err;
    EXPECT_FALSE(fs::exists(file));
}

// A point's name of stray bytes is counted as it is written, one U+FFFD a
// byte: `run --save` refuses one that would be longer than a case keeps, and
// a case it saved opens again.
TEST_F(CaseDir, ANameOfStrayBytesIsCountedAsItIsWritten) {
    struct Row {
        std::string name;
        int status; // of run --save
    };
    const Row rows[] = {
        {std::string(600, '\x80'), 2},
        {std::string(400, '\xFF') + std::string(300, '\xBF'), 2},
        {std::string(500, '\x80'), 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name.size());
        const std::string file = path("stray.solmet");
        std::filesystem::remove(file);
        const Outcome saved =
            run_cli(with(with({"run"}, rectangle), {"--save", file, "--at", r.name + "=100"}));
        EXPECT_EQ(saved.status, r.status) << saved.err;
        if (r.status != 0) {
            EXPECT_NE(saved.err.find(std::to_string(solmet::text::utf8_characters(r.name)) +
                                     " characters, more than the 500 a case keeps"),
                      std::string::npos)
                << saved.err;
            continue;
        }
        const Outcome opened = run_cli({"open", file});
        EXPECT_EQ(opened.status, 0) << opened.err;
    }
}

// The points of interest given to `run --save` are kept in order, names and
// distances as typed; `open` lists them with their distances in feet.
TEST_F(CaseDir, PointsOfInterestAreKeptAndListed) {
    const std::string file = path("points.solmet");
    const Outcome saved =
        run_cli(with(with({"run"}, rectangle), {"--save", file, "--at", "Town intake=3 mi", "--at",
                                                "500", "--at", "Hatchery=58080ft"}));
    ASSERT_EQ(saved.status, 0) << saved.err;
    const solmet::casefile::Case kept = solmet::casefile::read_case(read_file(file));
    EXPECT_EQ(kept.points, (std::vector<solmet::casefile::PointOfInterest>{
                               {"Town intake", "3 mi"}, {"", "500"}, {"Hatchery", "58080ft"}}));

    const Outcome text = run_cli({"open", file});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("points of interest:\n"
                            "  Town intake: 3 mi (15840.0 ft)\n"
                            "  (no name): 500.0 ft\n"
                            "  Hatchery: 58080ft (58080.0 ft)\n"),
              std::string::npos)
        << text.out;

    const Outcome js = run_cli({"open", file, "--json"});
    ASSERT_EQ(js.status, 0) << js.err;
    EXPECT_EQ(json::parse(js.out).at("points_of_interest"),
              json::parse(R"([{"name": "Town intake", "at": "3 mi", "distance_ft": 15840.0},
                              {"name": "", "at": "500", "distance_ft": 500.0},
                              {"name": "Hatchery", "at": "58080ft", "distance_ft": 58080.0}])"));
}

TEST_F(CaseDir, PointsWithoutSaveOrThatAreNoDistanceAreUsageErrors) {
    const Outcome unsaved = run_cli(with({"run"}, with(rectangle, {"--at", "500"})));
    EXPECT_EQ(unsaved.status, 2);
    EXPECT_NE(unsaved.err.find("--at goes with --save"), std::string::npos) << unsaved.err;
    const std::string file = path("bad.solmet");
    const Outcome bad = run_cli(with({"run"}, with(rectangle, {"--save", file, "--at", "x=far"})));
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("\"far\" is not a number of feet"), std::string::npos) << bad.err;
    EXPECT_FALSE(fs::exists(file));
}

// A case opened by the window may hold a distance typed wrong: `open` says
// so beside it and computes the case all the same.
TEST_F(CaseDir, OpenListsADistanceItCannotReadWithTheReason) {
    const std::string file = path("odd.solmet");
    solmet::casefile::Case c =
        solmet::casefile::read_case(run_cli(with(with({"run"}, rectangle), {"--save", "-"})).out);
    c.points = {{"Intake", "three miles"}};
    write_file(file, solmet::casefile::write_case(c));
    const Outcome o = run_cli({"open", file, "--json"});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_TRUE(json::parse(o.out).at("points_of_interest")[0].at("distance_ft").is_null());
    const Outcome text = run_cli({"open", file});
    EXPECT_NE(text.out.find("  Intake: \"three miles\" (Distance (feet, or miles with \"mi\")"),
              std::string::npos)
        << text.out;
}

// A case file whose name begins with "-", quoted by "--" as the refusal of
// such a name suggests, with the subcommand's options still after it.
TEST_F(CaseDir, ACaseQuotedByDoubleDashTakesTheOptionsAfterIt) {
    // The case's folder is the working directory for these runs only, also
    // when one of them throws: the folder is removed after the test.
    struct InFolder {
        fs::path before = fs::current_path();
        explicit InFolder(const fs::path& dir) { fs::current_path(dir); }
        ~InFolder() { fs::current_path(before); }
    };
    Outcome saved, json_after, case_last, word_too_many;
    {
        const InFolder here(dir_);
        saved = run_cli(with(with({"run"}, rectangle), {"--save", "./-dash.solmet"}));
        json_after = run_cli({"open", "--", "-dash.solmet", "--json"});
        case_last = run_cli({"open", "--", "-dash.solmet"});
        word_too_many = run_cli({"open", "--", "-dash.solmet", "stray"});
    }
    ASSERT_EQ(saved.status, 0) << saved.err;
    ASSERT_EQ(json_after.status, 0) << json_after.err;
    EXPECT_EQ(json::parse(json_after.out).at("reach_length_text"), "59");
    EXPECT_EQ(case_last.status, 0) << case_last.err;
    EXPECT_NE(case_last.out.find("affected reach length: 59 ft"), std::string::npos)
        << case_last.out;
    EXPECT_EQ(word_too_many.status, 2) << word_too_many.out;
    EXPECT_EQ(word_too_many.err.find("unknown option \"--\""), std::string::npos)
        << word_too_many.err;
}

// A case as a JSON document, for the files `open` must refuse.
json good_case() {
    return json::parse(R"({"format": "solmet-case", "version": 1, "program": "SOLMET 0.9",
        "inputs": {"shape": "Rectangle", "product": "Phos-Chek 259-Fx", "drop_length_ft": "30",
                   "drop_width_ft": "10", "rate_gal_per_100ft2": "2", "width_ft": "10",
                   "depth_ft": "1", "velocity_ft_s": "1"},
        "incident": {"name": "Ridge Fire"},
        "results": {"area_ft2": "300.0", "load_lb": "6.1", "discharge_cfs": "10.0",
                    "exposure_hours": "0.01", "reach_ft": "59"}})");
}

json edited(const char* pointer, const json& value) {
    json j = good_case();
    j[json::json_pointer(pointer)] = value;
    return j;
}

struct BadFileCase {
    const char* name;
    std::string content; // "" for no file at all
    const char* message;
};

class CaseOpenRefuses : public CaseDir, public ::testing::WithParamInterface<BadFileCase> {};

// A file that is not a usable case: exit status 1 (the file is at fault, not
// the command line), a message naming the file and why, nothing on standard
// output. `report` refuses alike and writes no PDF.
TEST_P(CaseOpenRefuses, SaysWhyAndPrintsNoResults) {
    const BadFileCase& c = GetParam();
    const std::string file = path("case.solmet");
    if (!c.content.empty()) write_file(file, c.content);
    for (const bool report : {false, true}) {
        const Outcome o =
            report ? run_cli({"report", file, "-o", path("r.pdf")}) : run_cli({"open", file});
        if (report && o.err.find("not available") != std::string::npos) continue;
        EXPECT_EQ(o.status, 1) << o.err;
        EXPECT_NE(o.err.find(file), std::string::npos) << o.err;
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
        EXPECT_TRUE(o.out.empty()) << o.out;
        EXPECT_FALSE(fs::exists(path("r.pdf")));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, CaseOpenRefuses,
    ::testing::Values(
        BadFileCase{"Missing", "", "The file cannot be opened: No such file or directory."},
        BadFileCase{"NotJson", "{\"format\": \"solmet-case\", \"version\": 1,", "not valid JSON"},
        BadFileCase{"NewerVersion", edited("/version", 2).dump(), "newer SOLMET"},
        BadFileCase{"NotACase", R"({"format": "spreadsheet", "version": 1})",
                    "not a SOLMET case file"},
        BadFileCase{"WrongType", edited("/inputs/width_ft", 10).dump(), "must be text"},
        BadFileCase{"BadLatitude", edited("/incident/latitude", "-91").dump(), "Latitude"},
        BadFileCase{"UnknownProduct", edited("/inputs/product", "Phos-Chek 999").dump(),
                    "no product in the catalogue is named \"Phos-Chek 999\""},
        // An index is a command-line shorthand, not a name: a case never
        // picks whatever product sits at a place in the catalogue.
        BadFileCase{"ProductByIndex", edited("/inputs/product", "3").dump(),
                    "no product in the catalogue is named \"3\""},
        BadFileCase{"InputMissing", edited("/inputs/width_ft", "").dump(),
                    "incomplete case: no stream width"},
        BadFileCase{"InputNotANumber", edited("/inputs/depth_ft", "1,5").dump(),
                    "depth_ft: \"1,5\" is not a number"},
        // The optional mean annual discharge is read as `run` reads it.
        BadFileCase{"MeanAnnualFlowNotANumber",
                    edited("/inputs/mean_annual_flow_cfs", "1,5").dump(),
                    "mean_annual_flow_cfs: \"1,5\" is not a number"},
        BadFileCase{"MeanAnnualFlowNegative", edited("/inputs/mean_annual_flow_cfs", "-3").dump(),
                    "mean_annual_flow_cfs must be a finite number of cfs greater than 0"},
        BadFileCase{"NoShape", edited("/inputs/shape", "").dump(),
                    "inputs.drop_length_ft: is a dimension of a rectangle, and the case names no "
                    "drop shape"},
        BadFileCase{"OverOneMebibyte",
                    good_case().dump() + std::string(solmet::casefile::max_bytes, ' '),
                    "larger than a case file can be"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CaseDir, OpenOfADirectorySaysWhy) {
    const Outcome o = run_cli({"open", dir_.string()});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "solmet-cli open: " + dir_.string() + ": It is a folder, not a case file.\n");
}

// A case computed by another version: the results of today are printed, and
// standard error says which stored ones differ.
TEST_F(CaseDir, OpenSaysWhenTheStoredResultsDiffer) {
    const std::string file = path("case.solmet");
    write_file(file, good_case().dump());
    const Outcome same = run_cli({"open", file});
    ASSERT_EQ(same.status, 0) << same.err;
    EXPECT_EQ(same.err.find("differ"), std::string::npos) << same.err;

    write_file(file, edited("/results/load_lb", "6.2").dump());
    const Outcome other = run_cli({"open", file});
    EXPECT_EQ(other.status, 0) << other.err;
    EXPECT_EQ(other.out, same.out);
    EXPECT_NE(other.err.find("\"SOLMET 0.9\""), std::string::npos) << other.err;
    EXPECT_NE(other.err.find("load_lb \"6.2\" stored, \"6.1\" now"), std::string::npos)
        << other.err;
    EXPECT_EQ(other.err.find("area_ft2"), std::string::npos) << "only what differs";
}

TEST_F(CaseDir, SaveIntoAMissingDirectorySaysWhyAndStillPrintsTheResults) {
    const std::string file = path("no-such-dir/case.solmet");
    const Outcome o = run_cli(with({"run"}, with(rectangle, {"--save", file})));
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("cannot save " + file + ": No such file or directory"), std::string::npos)
        << o.err;
    EXPECT_NE(o.out.find("affected reach length"), std::string::npos) << o.out;
    EXPECT_EQ(listing(), std::vector<std::string>{});
}

// A failed save leaves what is at the target whole, and no temporary file.
TEST_F(CaseDir, SaveOverADirectoryLeavesItWhole) {
    const std::string target = path("case.solmet");
    fs::create_directory(target);
    write_file(fs::path(target) / "inside", "kept");
    const Outcome o = run_cli(with({"run"}, with(rectangle, {"--save", target})));
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("cannot save " + target + ": it is a directory"), std::string::npos)
        << o.err;
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_EQ(read_file(fs::path(target) / "inside"), "kept");
    EXPECT_EQ(listing(), std::vector<std::string>{"case.solmet"});
}

// Saving again replaces the whole file, keeps its permissions and leaves no
// temporary file beside it.
TEST_F(CaseDir, SaveReplacesAnExistingCaseWholeAndKeepsItsPermissions) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows files have no POSIX permission bits to keep";
#endif
    const std::string file = path("case.solmet");
    write_file(file, std::string(100000, 'x'));
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    const Outcome o = run_cli(with({"run"}, with(rectangle, {"--save", file})));
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_NO_THROW(solmet::casefile::read_case(read_file(file)));
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(listing(), std::vector<std::string>{"case.solmet"});
}

// Saving through a symbolic link replaces the file it points to and keeps the
// link, as an editor's save does.
TEST_F(CaseDir, SaveThroughALinkReplacesTheFileItPointsTo) {
#ifdef _WIN32
    GTEST_SKIP() << "a symbolic link needs a privilege on Windows, and wine makes none";
#endif
    const std::string real = path("real.solmet");
    const std::string link = path("link.solmet");
    write_file(real, "old");
    fs::create_symlink(real, link);
    const Outcome o = run_cli(with({"run"}, with(rectangle, {"--save", link})));
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_NO_THROW(solmet::casefile::read_case(read_file(real)));
    EXPECT_EQ(listing(), (std::vector<std::string>{"link.solmet", "real.solmet"}));
}

TEST_F(CaseDir, SaveWithoutAFileNameIsAUsageError) {
    const Outcome o = run_cli(with({"run"}, with(rectangle, {"--save", ""})));
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find("--save needs the name of the case file"), std::string::npos) << o.err;
    EXPECT_TRUE(o.out.empty()) << o.out;
}

// The report's text as pdftotext reads it, with the font's ligatures ("ﬀ")
// spelt out and every run of white space one blank, so that a label wrapped
// in its table cell still reads as one.
std::string pdf_text(const std::string& pdf) {
    const std::string txt = pdf + ".txt";
    const std::string command = "pdftotext -enc UTF-8 '" + pdf + "' '" + txt + "'";
    if (std::system(command.c_str()) != 0) return {};
    std::string raw = read_file(txt);
    const std::vector<std::pair<std::string, std::string>> ligatures{{"\xEF\xAC\x80", "ff"},
                                                                     {"\xEF\xAC\x81", "fi"},
                                                                     {"\xEF\xAC\x82", "fl"},
                                                                     {"\xEF\xAC\x83", "ffi"},
                                                                     {"\xEF\xAC\x84", "ffl"}};
    for (const auto& [from, to] : ligatures) {
        for (std::size_t at; (at = raw.find(from)) != std::string::npos;)
            raw.replace(at, from.size(), to);
    }
    std::string text;
    for (const char ch : raw) {
        const bool blank = ch == ' ' || ch == '\n' || ch == '\t' || ch == '\f';
        if (!blank) {
            text += ch;
        } else if (!text.empty() && text.back() != ' ') {
            text += ' ';
        }
    }
    return text;
}

// Saves the odd-text rectangle with incident details and writes its report,
// with QT_QPA_PLATFORM unset: the subcommand needs no display.
class CaseReport : public CaseDir {
  protected:
    void SetUp() override {
        CaseDir::SetUp();
        if (const char* p = std::getenv("QT_QPA_PLATFORM")) platform_ = p;
        solmet::testing::unset_environment("QT_QPA_PLATFORM");
    }
    void TearDown() override {
        if (platform_) solmet::testing::set_environment("QT_QPA_PLATFORM", platform_->c_str());
        CaseDir::TearDown();
    }

    // Saves the case and runs `report` on it, under `locale` when one is
    // given; nullopt when this solmet-cli was built without the window.
    std::optional<Outcome> report(const std::string& pdf, const char* locale = nullptr) {
        const std::string file = path("case.solmet");
        Outcome o = run_cli(with(
            {"run"}, with(rectangle, {"--save", file, "--json", "--incident",
                                      "name=Ridge <b>Fire</b>", "--incident", "latitude=44.05"})));
        EXPECT_EQ(o.status, 0) << o.err;
        run_json_ = json::parse(o.out);
        std::optional<std::string> old_locale;
        if (const char* l = std::getenv("LC_ALL")) old_locale = l;
        if (locale) solmet::testing::set_environment("LC_ALL", locale);
        o = run_cli({"report", file, "-o", pdf});
        if (old_locale) {
            solmet::testing::set_environment("LC_ALL", old_locale->c_str());
        } else {
            solmet::testing::unset_environment("LC_ALL");
        }
        if (o.status == 1 && o.err.find("not available") != std::string::npos) return std::nullopt;
        return o;
    }

    json run_json_;
    std::optional<std::string> platform_;
};

TEST_F(CaseReport, PdfHoldsTheInputsTheResultsAndTheVersion) {
    const std::string pdf = path("report.pdf");
    const std::optional<Outcome> o = report(pdf);
    if (!o) GTEST_SKIP() << "solmet-cli built without the window";
    ASSERT_EQ(o->status, 0) << o->err;
    EXPECT_TRUE(o->out.empty()) << o->out;
    const std::string text = pdf_text(pdf);
    ASSERT_FALSE(text.empty()) << "pdftotext read nothing";
    const std::vector<std::string> expected{
        program_version(),
        "Ridge <b>Fire</b>",
        "44.05",
        "Errant drop shape Rectangle",
        "Length (feet) 30",
        "Width (feet) 1_0",
        "Retardant product Phos-Chek 259-Fx",
        "Application Rate (gallons per 100 square feet) 2",
        "Stream Width (feet) 10",
        "Slope (percent) not given",
        "Area (square feet) " + run_json_.at("area_text").get<std::string>(),
        "Load of tank mix delivered to stream (pounds) " +
            run_json_.at("load_text").get<std::string>(),
        "Discharge (cubic feet per second) " + run_json_.at("discharge_text").get<std::string>(),
        "Maximum exposure time over toxicity value (hours) " +
            run_json_.at("exposure_hours_text").get<std::string>(),
        "Affected reach length (feet) " + run_json_.at("reach_length_text").get<std::string>(),
        // The results panel's readable figures, as the window's report has them.
        "Affected reach " + run_json_.at("reach_length_text").get<std::string>() + " ft, ",
        "Starting stream order 3",
        "Assumptions The following assumptions",
        "Disclaimer This is version 1.0",
    };
    for (const std::string& e : expected)
        EXPECT_NE(text.find(e), std::string::npos) << "missing \"" << e << "\" in\n" << text;
}

struct PageCase {
    const char* locale;
    const char* page; // as pdfinfo names it
};

class CaseReportPage : public CaseReport, public ::testing::WithParamInterface<PageCase> {};

TEST_P(CaseReportPage, PageSizeFollowsTheLocale) {
    const std::string pdf = path("report.pdf");
    const std::optional<Outcome> o = report(pdf, GetParam().locale);
    if (!o) GTEST_SKIP() << "solmet-cli built without the window";
    ASSERT_EQ(o->status, 0) << o->err;
    const std::string info = path("info.txt");
    ASSERT_EQ(std::system(("pdfinfo '" + pdf + "' > '" + info + "'").c_str()), 0);
    EXPECT_NE(read_file(info).find(GetParam().page), std::string::npos) << read_file(info);
}

INSTANTIATE_TEST_SUITE_P(Locales, CaseReportPage,
                         ::testing::Values(PageCase{"en_US.UTF-8", "(letter)"},
                                           PageCase{"de_DE.UTF-8", "(A4)"}),
                         [](const auto& info) {
                             return std::string(info.param.locale).substr(0, 5);
                         });

TEST_F(CaseReport, FailedWriteSaysWhy) {
    const std::string pdf = path("no-such-dir/report.pdf");
    const std::optional<Outcome> o = report(pdf);
    if (!o) GTEST_SKIP() << "solmet-cli built without the window";
    EXPECT_EQ(o->status, 1);
    EXPECT_NE(o->err.find("cannot write " + pdf + ": No such file or directory"), std::string::npos)
        << o->err;
    EXPECT_EQ(listing(), std::vector<std::string>{"case.solmet"});
}

// The report is a module that only `report` loads, so that every other
// command starts without Qt's libraries (they took longer to load than a whole
// calculation). A solmet-cli without the module says where it looked.
TEST_F(CaseReport, OtherCommandsStartWithoutQt) {
#ifdef _WIN32
    GTEST_SKIP() << "no ldd on Windows, and solmet-cli.exe has no Qt at all";
#endif
    // ldd reads only programs of this machine's architecture; a solmet-cli
    // built for another (run under SOLMET_CLI_EMULATOR) is built without the
    // window, so that no Qt could be linked, and configuring checks it.
    if (std::getenv("SOLMET_CLI_EMULATOR"))
        GTEST_SKIP() << "ldd cannot list the libraries of another architecture's program";
    const std::string listing_file = path("ldd.txt");
    ASSERT_EQ(std::system(("ldd '" SOLMET_CLI "' > '" + listing_file + "'").c_str()), 0);
    const std::string libs = read_file(listing_file);
    EXPECT_EQ(libs.find("libQt5"), std::string::npos) << libs;
}

TEST_F(CaseReport, ReportWithoutItsModuleSaysWhereItLooked) {
    const std::string pdf = path("report.pdf");
    if (!report(pdf)) GTEST_SKIP() << "solmet-cli built without the window";
    // The same program alone in a directory of its own.
    const std::string alone = path("alone");
    std::filesystem::create_directory(alone);
    std::filesystem::copy_file(SOLMET_CLI, alone + "/solmet-cli");
    const std::string err = path("err.txt"), second = path("second.pdf");
    const int status = std::system(("'" + alone + "/solmet-cli' report '" + path("case.solmet") +
                                    "' -o '" + second + "' 2> '" + err + "'")
                                       .c_str());
    EXPECT_EQ(solmet::testing::system_exit_status(status), 1);
    const std::string said = read_file(err);
    EXPECT_NE(said.find("cannot write " + second +
                        ": the report module libsolmet-cli-report.so "
                        "is not installed beside " +
                        alone),
              std::string::npos)
        << said;
    EXPECT_FALSE(std::filesystem::exists(second));
}

struct ReadableCase {
    double value;
    const char* miles;         // value as feet
    const char* kilometres;    // value as feet
    const char* hours_minutes; // value as hours
};

class ReadableUnits : public ::testing::TestWithParam<ReadableCase> {};

TEST_P(ReadableUnits, AsTheResultsPanelShowsThem) {
    const ReadableCase& c = GetParam();
    EXPECT_EQ(solmet::cli::miles_text(c.value), c.miles);
    EXPECT_EQ(solmet::cli::kilometres_text(c.value), c.kilometres);
    EXPECT_EQ(solmet::cli::hours_minutes_text(c.value), c.hours_minutes);
}

INSTANTIATE_TEST_SUITE_P(Values, ReadableUnits,
                         ::testing::Values(ReadableCase{0, "0.00", "0.00", "0:00"},
                                           ReadableCase{2.0833, "0.00", "0.00", "2:05"},
                                           // 59.94 minutes round up to the next hour, never "0:60".
                                           ReadableCase{0.999, "0.00", "0.00", "1:00"},
                                           ReadableCase{5280, "1.00", "1.61", "5280:00"},
                                           ReadableCase{256234, "48.53", "78.10", "256234:00"},
                                           ReadableCase{-1, "", "", ""},
                                           ReadableCase{std::numeric_limits<double>::infinity(), "",
                                                        "", ""},
                                           ReadableCase{std::nan(""), "", "", ""}));

} // namespace
