// The results panel's note on a case whose stored results differ from those
// computed now.

#include "panel_words.hpp"

#include <gtest/gtest.h>

namespace {

using solmet::app::FieldFigures;
using solmet::app::RunFigures;
using solmet::app::stored_note_words;
using solmet::app::stored_results_words;

TEST(StoredResults, OnlyResultsThatDifferAreToldAndNoneStoredIsNoNote) {
    solmet::casefile::Case stored;
    const std::map<std::string, std::string> now{
        {"area_ft2", "300.0"}, {"load_lb", "20.0"}, {"reach_ft", "281"}};
    EXPECT_FALSE(stored_results_words(stored, now)); // a case saved before any result

    stored.results = now;
    EXPECT_FALSE(stored_results_words(stored, now));

    stored.results = {
        {"area_ft2", "300.0"}, {"load_lb", "20.0"}, {"reach_ft", "999"}, {"discharge_cfs", "10.0"}};
    const auto words = stored_results_words(stored, now);
    ASSERT_TRUE(words);
    EXPECT_EQ(stored_note_words(*words, "SOLMET 1.0.2"),
              "The results stored in this case (computed by an unknown program) differed: "
              "Discharge (cubic feet per second) stored 10.0, now none; Affected reach length "
              "(feet) stored 999, now 281. Recomputed with SOLMET 1.0.2.");
}

// The field-data line: which reach is the longer and by what factor, which
// fit was used, and each limit of the relation at the reach's end.
struct FieldCase {
    const char* what;
    double model_ft;
    std::optional<FieldFigures> field;
    std::string line;
};

FieldFigures field(double reach_ft) {
    FieldFigures f;
    f.available = true;
    f.reach_ft = reach_ft;
    return f;
}

FieldFigures with(FieldFigures f, void (*change)(FieldFigures&)) {
    change(f);
    return f;
}

TEST(FieldWords, BesideTheModelsReach) {
    const FieldCase cases[] = {
        {"the field-data reach the longer, 12355 / 3274 = 3.77", 3274, field(12355),
         "2.34 mi; the model's reach is 0.620 mi; the field-data reach is 3.8 times as long "
         "(fitted without Q/Qa)"},
        {"the model's reach the longer, 1000 / 250 = 4; Q/Qa given", 1000,
         with(field(250),
              [](FieldFigures& f) {
                  f.with_q_ratio = true;
                  f.q_ratio = 0.5;
              }),
         "0.0473 mi; the model's reach is 0.189 mi; the model's reach is 4.0 times as long "
         "(with Q/Qa 0.500)"},
        {"equal reaches: the field-data reach named, once", 5280, field(5280),
         "1.00 mi; the model's reach is 1.00 mi; the field-data reach is 1.0 times as long "
         "(fitted without Q/Qa)"},
        {"every limit at the reach's end", 281,
         with(field(1073),
              [](FieldFigures& f) {
                  f.extrapolated = true;
                  f.capped = true;
                  f.beyond_network = true;
              }),
         "0.203 mi; the model's reach is 0.0532 mi; the field-data reach is 3.8 times as long "
         "(fitted without Q/Qa; extrapolated beyond the tracer data; capped at the initial "
         "concentration; still above the toxicity value at the end of order 10)"},
        {"below the toxicity value at the end of the drop: no factor", 281, field(0),
         "0.00 mi; the model's reach is 0.0532 mi (fitted without Q/Qa)"},
        {"the model refused a point the search needed", 281,
         with(field(0),
              [](FieldFigures& f) {
                  f.available = false;
                  f.reason = "beyond the last stream order";
              }),
         "none: beyond the last stream order"},
        {"no calculation: no line", 281, std::nullopt, ""},
    };
    for (const FieldCase& c : cases) {
        RunFigures f;
        f.reach_ft = c.model_ft;
        f.field = c.field;
        EXPECT_EQ(solmet::app::field_words(f), c.line) << c.what;
        // The panel, the clipboard, the report and the page show it from the
        // calculation's figures, right under the affected reach.
        const auto lines = solmet::app::figure_words(f);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0].name, "label_reachMilesKm");
        EXPECT_EQ(lines[1].label, "Field-data estimate (Jobson 1996)") << c.what;
        EXPECT_EQ(lines[1].value, c.line) << c.what;
    }
}

} // namespace
