#pragma once
// The deepest stream whose slug the model's arithmetic resolves. A deeper
// stream disperses the drop so fast beside the flow that the time of the
// slug's peak at the drop's foot rounds to 0, where the slug solution has no
// value: the profile would draw no peak there and the reach would read 0 ft.

#include <optional>

namespace solmet {

// Whether the slug of the starting reach, of width B, depth H, velocity U
// (m, m, m/s), misapplication length Ls (m), slope S0 (m/m), Manning's n and
// friction factor f, has a peak time above 0 at the drop's foot: its
// dispersion coefficient K keeps (U Ls / K)^2 above half an ulp of 1. A
// stream no dispersion formula applies to passes, to be refused as such.
bool depth_resolved(double B, double H, double U, double Ls, double S0, double n, double f);

// For a depth H that depth_resolved refuses: a depth (m, a normal double) at which
// the same stream is resolved, within a few ulp of the greatest, or nullopt
// when no shallower stream is (the other inputs are then to blame).
std::optional<double> deepest_resolved(double B, double H, double U, double Ls, double S0, double n,
                                       double f);

} // namespace solmet
