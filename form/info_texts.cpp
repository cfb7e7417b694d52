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
    "References:                                                 \n"
    "Downing, J. A., J. J. Cole, C. M. Duarte, J. J. Middelburg,\n"
    "   J. M. Melack, Y. T. Prairie, P. Kortelainen, R. G. Striegl,\n"
    "   W. H. McDowell, and L. J. Tranvik (2012), \"Global\n"
    "   abundance and size distribution of streams and rivers\",\n"
    "   Inland Waters, 2, 229–236.\n"
    "Leopold, L. B. (1962), \"Rivers\", American Scientist, 50(4),\n"
    "   511–537.\n"
    "Strahler, A. N. (1957), \"Quantitative analysis of watershed\n"
    "   geomorphology\", Trans. Am. Geophys. Union, 38, 913–920.";

const char* const about_text = "Version " SOLMET_VERSION "\n\n" SOLMET_LICENCE_LINES;

} // namespace solmet::app
