// What keeps a case from holding the incident details typed, in the order
// the Incident Details dialog says it.

#include "incident_fields.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(IncidentFields, ProblemsComeCoordinatesFirstThenTextsTooLong) {
    solmet::casefile::Incident incident;
    EXPECT_TRUE(solmet::form::incident_problems(incident).empty());

    incident.notes = std::string(solmet::casefile::max_notes_chars + 1, 'x');
    incident.latitude = "91";
    incident.name = std::string(solmet::casefile::max_incident_chars + 1, 'n');
    incident.longitude = "-121.3";
    const auto problems = solmet::form::incident_problems(incident);
    std::vector<std::string> keys;
    for (const auto& p : problems)
        keys.push_back(p.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"latitude", "name", "notes"}));
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_EQ(problems[0].line, problems[0].why); // a coordinate's reason names it
    EXPECT_EQ(problems[1].line, "Incident or fire name: " + problems[1].why + ".");
    EXPECT_EQ(problems[2].line.rfind("Notes: 20001 characters", 0), 0u) << problems[2].line;
}

} // namespace
