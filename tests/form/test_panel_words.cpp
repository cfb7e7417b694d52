// The results panel's note on a case whose stored results differ from those
// computed now.

#include "panel_words.hpp"

#include <gtest/gtest.h>

namespace {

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

} // namespace
