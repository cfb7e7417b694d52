// The texts of the Information menu, kept apart from the code that shows them.
// Trailing blanks inside some lines are part of the texts.

#include "info_texts.hpp"
#include "solmet_version.hpp"

namespace solmet::app {

// Beta-testing notice, warranty statement and contacts. The authors are named
// by role and institution only: no address is given that is not known to
// reach them.
const char* const disclaimer_text =
    "This is version 1.0 of the BRAVIK calculator Halvine (SOLMET), released for beta testing by "
    "BRAVIK and other government agencies. The calculator has been tested over a wide range of "
    "scenarios that encompass typical misapplications. Users who run into problems with how it "
    "works, or who suspect that a result is wrong, should contact the authors below for guidance. "
    "When the beta-testing period ends, the calculator and its source code will be released "
    "publicly on the web.\n"
    "                                                                \n"
    "Although this calculator (SOLMET) was developed in collaboration with a partner government "
    "agency, neither that agency nor the national government makes any warranty, expressed or "
    "implied, as to the accuracy and functioning of the program and related material. Its "
    "distribution does not constitute any such warranty, and the agency assumes no responsibility "
    "in connection with it. \n"
    "                                                                \n"
    "Authors:                                                        \n"
    "Lead hydrologist, Ph.D., developer of the stream model          \n"
    "Department of hydraulic and environmental engineering           \n"
    "Partner university of the BRAVIK research programme             \n"
    "                                                                \n"
    "Research ecologist, Ph.D., stream ecology unit                  \n"
    "Partner agency, regional aquatic science centre";

// What the toxicity value is: said once, in the Assumptions and under the
// report's inputs.
#define TOXICITY_BASIS                                                                             \
    "The toxicity value is taken as 10% of LC50, the concentration required to kill 50% of the "   \
    "population, for tests with a 96-hour exposure time."

const char* const toxicity_basis_text = TOXICITY_BASIS;

const char* const toxicity_note_text =
    "* The toxicity value comes from the chosen product's catalogue entry.";

// What the field-data estimate is, in a few sentences: the Assumptions' ninth
// item and, word for word, the report's note under its figures.
#define FIELD_DATA_SUMMARY                                                                         \
    "Beside the affected reach, a field-data estimate is shown: how far downstream the peak "      \
    "concentration stays above the toxicity value according to the U.S. Geological Survey's "      \
    "relation for dye-tracer clouds (Jobson 1996), fitted to tracer studies on about a hundred "   \
    "rivers, taken with the model's own travel times and discharges. Near the drop it is capped "  \
    "at the initial concentration, where the peak's travel time is under 1 hour or over 300 "      \
    "hours it is extrapolated and marked so, and it is a second opinion beside the model's "       \
    "reach, not a replacement (Information > Field data)."

// The relation's source, laid out as the other references are.
#define JOBSON_REFERENCE                                                                           \
    "Jobson, H. E. (1996), \"Prediction of traveltime and\n"                                       \
    "   longitudinal dispersion in rivers and streams\", U.S.\n"                                   \
    "   Geological Survey Water-Resources Investigations Report\n"                                 \
    "   96-4013."

const char* const field_note_text = FIELD_DATA_SUMMARY;

// What the field-data estimate is, where it holds and where it does not.
const char* const field_data_text =
    "Field data: a second opinion on the affected reach\n"
    "\n"
    "Beside the model's affected reach, the results show a field-data estimate: how far "
    "downstream the peak concentration stays above the toxicity value according to a relation "
    "fitted to measurements in real rivers rather than to the model's dispersion coefficient.\n"
    "\n"
    "The relation (Jobson 1996) was fitted by the U.S. Geological Survey to dye-tracer studies on "
    "about a hundred rivers, from small streams to large rivers. It says how high a cloud that is "
    "mixed across the stream peaks after it has travelled Tp hours: the unit peak is "
    "Cup = 857 Tp^(-0.760 (Q/Qa)^(-0.079)), where Q/Qa is the discharge over the stream's mean "
    "annual discharge, or Cup = 1025 Tp^(-0.887) when Q/Qa is not known. Q/Qa is the run's "
    "discharge over the Mean Annual Discharge typed in Step 2 (the mean annual flow at the "
    "nearest USGS gauge on the stream); left empty, the second form is used. The peak "
    "concentration is Cup times the load over the discharge. The travel time and the discharge "
    "are the "
    "model's own at each point: the discharge doubles at each confluence, as in the model. The "
    "cloud's leading edge arrives at 0.89 Tp, and it passes, until the concentration has fallen "
    "to a tenth of the peak, in 2,000,000 / Cup seconds.\n"
    "\n"
    "Where it does not hold: near the drop, before the cloud is mixed across the stream, the "
    "relation would put more in the water than the drop did, so the estimate is capped at the "
    "initial concentration there. Peak travel times under 1 hour or over 300 hours lie outside "
    "the range the relation is taken to hold in: the estimate is computed all the same and "
    "marked extrapolated. A wide river, where the field-data reach may end within minutes of "
    "travel below the drop, is such a case.\n"
    "\n"
    "The model's affected reach stays the calculator's answer, on the form and in the report. "
    "The field-data estimate is a second opinion beside it, not a replacement: where it is the "
    "longer, the stream below the model's reach may be harmed too.\n"
    "\n"
    "Reference:\n" JOBSON_REFERENCE;

// What the reach estimate rests on, with the works it cites.
const char* const assumptions_text =
    "The following assumptions are made in calculating the length of the affected reach and "
    "maximum exposure time in the BRAVIK SOLMET:\n"
    "\n"
    "1. The affected reach is the part of the stream in which the concentration of the contaminant "
    "exceeds a toxicity value at some point. " TOXICITY_BASIS
    " The LC50 concentrations for specific chemicals are taken from test results provided by the "
    "BRAVIK.\n"
    "\n"
    "2. All of the misapplied retardant chemical within the misapplication area as defined by the "
    "‘Errant drop shape’ enters the water.\n"
    "\n"
    "3. No reaction or decay of the retardant chemical is included. \n"
    "\n"
    "4. The chemical is assumed to be well mixed across the stream’s cross section and distributed "
    "evenly over the greatest dimension of the misapplication area.\n"
    "\n"
    "5. When channel slope is not entered by the user, the shear velocity is assumed to be 1/8 of "
    "the mean channel velocity. If channel slope is entered, the shear velocity is computed by "
    "assuming rough turbulent flow in a rectangular channel. \n"
    "\n"
    "6. The dispersion coefficient is computed from a weighted average of dispersion coefficients "
    "computed from eleven empirical formulas, and dispersion coefficients below 0.2 m^2/s are "
    "omitted.\n"
    "\n"
    "7. The stream network and channel geometry downstream of the misapplication site are "
    "estimated using a stream order approach (Strahler 1957) and characteristics of streams and "
    "rivers of different order from around the world (Downing et al. 2012; Leopold 1962).\n"
    "\n"
    "8. Discharge is assumed to double for every increase in stream order and remain constant "
    "within a reach of uniform stream order. Input from smaller tributaries is neglected. \n"
    "\n"
    "9. " FIELD_DATA_SUMMARY "\n"
    "\n"
    "References:                                                 \n"
    "Downing, J. A., J. J. Cole, C. M. Duarte, J. J. Middelburg,\n"
    "   J. M. Melack, Y. T. Prairie, P. Kortelainen, R. G. Striegl,\n"
    "   W. H. McDowell, and L. J. Tranvik (2012), \"Global\n"
    "   abundance and size distribution of streams and rivers\",\n"
    "   Inland Waters, 2, 229–236.\n" JOBSON_REFERENCE "\n"
    "Leopold, L. B. (1962), \"Rivers\", American Scientist, 50(4),\n"
    "   511–537.\n"
    "Strahler, A. N. (1957), \"Quantitative analysis of watershed\n"
    "   geomorphology\", Trans. Am. Geophys. Union, 38, 913–920.";

const char* const about_text = "Version " SOLMET_VERSION "\n\n" SOLMET_LICENCE_LINES;

} // namespace solmet::app
