#pragma once
// The words of the results panel, which the report and the page share: the
// labelled lines of a calculation's figures, of a point of interest and of an
// uncertainty range. Plain C++, no Qt: whatever shows these lines, they say
// the same thing.

#include "case_file.hpp"
#include "plot_data.hpp"
#include "range_data.hpp"
#include "uncertainty_range.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace solmet::app {

// One line: the name of the panel's widget for the value, the label (no
// colon) and the value, UTF-8. An empty value is a line that is not shown.
struct WordLine {
    std::string name;
    std::string label;
    std::string value;
};

// A time since the drop or a duration t_s (s, >= 0) in the unit its size
// reads best in, with the unit written (text::duration).
std::string time_words(double t_s);

// A length L_ft (ft) in feet, miles and kilometres: "281 ft, 0.0533 mi (0.0858 km)".
std::string length_words(double L_ft);

// The field relation's reach beside the model's: "2.34 mi; the model's reach
// is 0.620 mi; the field-data reach is 3.8 times as long", which relation was
// used, and whether its end is extrapolated, capped or at the end of the
// network; or why there is none. Empty without a field estimate.
std::string field_words(const RunFigures& f);

// Which form of the field relation the estimate `e` used: "with Q/Qa 0.500"
// (the ratio to three significant figures) or "fitted without Q/Qa".
std::string field_relation_words(const FieldFigures& e);

// The figures of one calculation: the affected reach in feet, miles and
// kilometres, the field-data estimate beside it, the longest exposure, the starting order, the
// orders of the reach and where the peak falls below the toxicity value, the dispersion
// coefficient, the initial concentration and the misapplication length.
std::vector<WordLine> figure_words(const RunFigures& f);

// Why the affected reach runs past the point where the peak falls below the
// toxicity value, when it does (RunFigures::crossing_ft); empty otherwise.
// The Step 2 field's mark and Copy Results say it in these words.
std::string extension_words(const RunFigures& f);

// The point of interest: where it is, arrival above the toxicity value, peak
// and clear times, peak concentration and how long it stays above. Ct_mg_l is
// used when the history carries no toxicity value of its own.
std::vector<WordLine> point_words(const HistoryData& h, double Ct_mg_l);

// The inputs a range varied, "Stream Width (feet) 8.0 to 12.0; ...", or
// that none did.
std::string varied_words(const RangeData& r);
// "200 samples, seed 20260615: 198 ran, 2 failed".
std::string samples_words(const RangeData& r);
// A failed group: "2 × NetworkRangeError: ...".
std::string failure_words(const RangeFailure& f);

// The range for a report: what was varied over which low..high, the samples
// and the seed, the percentiles of both results and the failures.
std::vector<WordLine> range_words(const RangeData& r);

// The field-data reach of a range, as the field line of a run: "5th-95th
// percentile 0.149-0.315 mi, median 0.209 mi (fitted without Q/Qa; 200 of
// 200 samples extrapolated beyond the tracer data)", with en dashes; "none:
// reason" when no sample gave one.
std::string range_field_words(const RangeField& f);

// Results a case held that differ from those computed now: the program that
// computed the stored ones ("an unknown program" when the case names none),
// and per result its label and "stored X, now Y".
struct StoredWords {
    std::string program;
    std::vector<WordLine> differences; // name empty; label and value
};

// The results `stored` held (result keys to texts) against those computed now
// (`now`, the same keys), or nullopt when it held none or every one is the same.
std::optional<StoredWords> stored_results_words(const casefile::Case& stored,
                                                const std::map<std::string, std::string>& now);

// The panel's line for them: which results differed and that they were
// recomputed with `program` ("SOLMET 1.0.2").
std::string stored_note_words(const StoredWords& stored, const std::string& program);

// The plain values the panel shows of a range run over `in` with `seed`.
RangeData range_data(const RangeResult& result, const RangeInputs& in, std::uint64_t seed);

} // namespace solmet::app
