#pragma once
// The scenarios the model benchmarks share, in form units: load (lb), width,
// depth (ft), velocity (ft/s), misapplication length (ft), slope (ft/ft) and
// toxicity value (mg/L).

namespace bench {

struct Scenario {
    double M, B, H, U, Ls, S0, Ct;
};
inline constexpr Scenario no_march{20, 10, 1, 1, 30, 0, 100};        // the worked example
inline constexpr Scenario march{1000, 4, 1, 1, 100, 0, 22.5};        // a march over 4 orders
inline constexpr Scenario long_march{5000, 3, 0.5, 1.5, 200, 0, 15}; // over 7 orders

} // namespace bench
