#pragma once
// What every front end makes of a case file that reads: one verdict, so that
// the window opens exactly the cases the command line takes, and says the
// same about them.
//
//   refused     a case no front end can show: a drop shape other than the
//               form's three, a product the catalogue does not list, or a
//               dimension of another shape than the case's (a Rectangle that
//               carries a radius) - CaseFileError, naming the field;
//   incomplete  inputs not typed yet: the window opens it as the partial
//               form, the command line says "incomplete case: no stream
//               width" and computes nothing;
//   complete    every input the two steps need is there (its texts may still
//               be refused as numbers when computed, as a typed form is).

#include "case_file.hpp"

#include <array>
#include <string>
#include <vector>

namespace solmet::casefile {

// The drop shapes as the form's list spells them, which a case file keeps.
inline constexpr std::array<const char*, 3> shape_names = {"Rectangle", "Ellipse", "Circle"};

// The drop's dimensions of every shape, in the form's order: the key a case
// file gives it, the name a verdict gives it, and its shape (an index in
// shape_names). The one list of them.
struct Dimension {
    const char* key;
    const char* name;
    int shape;
};
inline constexpr std::array<Dimension, 5> drop_dimensions{{{"drop_length_ft", "drop length", 0},
                                                           {"drop_width_ft", "drop width", 0},
                                                           {"r1_ft", "semiminor axis R1", 1},
                                                           {"r2_ft", "semimajor axis R2", 1},
                                                           {"radius_ft", "radius", 2}}};

struct CaseVerdict {
    // Plain names of the inputs the case lacks, in the form's order ("drop
    // shape", "radius", "product", "application rate", "stream width", ...);
    // empty for a complete case. The slope is optional and never missing.
    std::vector<std::string> missing;

    bool complete() const { return missing.empty(); }
    // "incomplete case: no stream width", "incomplete case: no radius,
    // stream depth or stream velocity"; "" for a complete case.
    std::string message() const;
};

// Judges `c`, whose drop shape may be spelt in any letter case: it is set to
// the form's spelling. `products` are the catalogue's product names (the
// placeholder left out). Throws CaseFileError for a refused case.
CaseVerdict judge_case(Case& c, const std::vector<std::string>& products);

} // namespace solmet::casefile
