// Fuzz target: the spill driver with inputs in form units.
//
// Each of the seven inputs (load lb, width ft, depth ft, velocity ft/s,
// misapplication length ft, slope ft/ft, toxicity mg/L) is drawn in one of
// three ways chosen by the input: a value spread evenly over the decades a
// user could type for that field, a special value (zero, signed zeros,
// infinities, NaN, the extremes of the doubles), or raw double bits. The
// driver must then either give a finite, non-negative result with a march
// inside the network, or throw a ModelError. Anything else (another
// exception, a sanitizer report, a NaN result) is a finding.

#include "main_functions.hpp"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

using limits = std::numeric_limits<double>;

struct Field {
    const char* name;
    double lo, hi; // range of typed values, spread over its decades
};

// The slope is ft/ft as the driver takes it (the form divides percent by 100).
constexpr Field fields[7] = {
    {"load", 1e-3, 1e6},
    {"width", 1e-2, 1e4},
    {"depth", 1e-3, 1e3},
    {"velocity", 1e-3, 1e2},
    {"misapplication length", 1e-1, 1e4},
    {"slope", 1e-6, 1.0},
    {"toxicity", 1e-4, 1e5},
};

constexpr double specials[] = {
    0.0,
    -0.0,
    limits::infinity(),
    -limits::infinity(),
    limits::quiet_NaN(),
    -limits::quiet_NaN(),
    limits::denorm_min(),
    limits::min(),
    limits::max(),
    -limits::max(),
    limits::epsilon(),
    -1.0,
    1.0,
    1e-300,
    1e300,
};

double draw(FuzzedDataProvider& in, const Field& f) {
    switch (in.ConsumeIntegralInRange<int>(0, 7)) {
    case 0:
        return specials[in.ConsumeIntegralInRange<std::size_t>(0, std::size(specials) - 1)];
    case 1: {
        std::uint64_t bits = in.ConsumeIntegral<std::uint64_t>();
        double v;
        static_assert(sizeof v == sizeof bits);
        __builtin_memcpy(&v, &bits, sizeof v);
        return v;
    }
    default: {
        const double t = in.ConsumeProbability<double>();
        return f.lo * std::pow(f.hi / f.lo, t);
    }
    }
}

[[noreturn]] void fail(const char* what, const double (&v)[7]) {
    std::fprintf(stderr, "driver fault: %s for", what);
    for (int i = 0; i < 7; ++i)
        std::fprintf(stderr, " %s=%a", fields[i].name, v[i]);
    std::fprintf(stderr, "\n");
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    double v[7];
    for (int i = 0; i < 7; ++i)
        v[i] = draw(in, fields[i]);

    // To see the inputs a finding was made of, replay it with
    // SOLMET_FUZZ_VERBOSE=1 in the environment.
    static const bool verbose = std::getenv("SOLMET_FUZZ_VERBOSE") != nullptr;
    if (verbose) {
        for (int i = 0; i < 7; ++i)
            std::fprintf(stderr, "%s = %.17g (%a)\n", fields[i].name, v[i], v[i]);
    }

    solmet::SpillTrace tr;
    try {
        tr = solmet::SOLMET_spilltrace(v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
    } catch (const solmet::ModelError& e) {
        if (e.what()[0] == '\0') fail("an error without a message", v);
        return 0;
    }
    // Any other exception escapes and ends the run as a finding.

    if (!std::isfinite(tr.temax) || !std::isfinite(tr.L3)) fail("a result that is not finite", v);
    if (tr.temax < 0 || tr.L3 < 0) fail("a negative result", v);
    if (tr.SO1 < 1 || tr.SO1 > 10) fail("a starting order outside 1..10", v);
    if (static_cast<int>(tr.orders.size()) > 10 - tr.SO1) fail("a march past order 10", v);
    for (const solmet::MarchedOrder& o : tr.orders)
        if (o.reroutes < 0 || o.reroutes > 20 * 15) fail("unbounded window doublings", v);
    return 0;
}
