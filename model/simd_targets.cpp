// Which target the kernels are compiled for and dispatched to: this file is
// compiled once per target like the kernels, so HWY_TARGETS and the dispatch
// table below are theirs.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "simd_targets.cpp"
#include "hwy/foreach_target.h" // IWYU pragma: keep

#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace solmet::HWY_NAMESPACE {
// The target this copy of the kernels is compiled for.
std::int64_t CompiledFor() {
    return HWY_TARGET;
}
} // namespace solmet::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE

#include "simd_targets.hpp"

#include "hwy/targets.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace solmet {
HWY_EXPORT(CompiledFor);

namespace simd {

std::vector<Target> compiled_targets() {
    std::vector<Target> out;
    // Lower bits are better targets.
    for (Target rest = HWY_TARGETS; rest != 0; rest &= rest - 1)
        out.push_back(rest & -rest);
    return out;
}

std::vector<Target> targets_here() {
    // What the CPU runs, as Highway detects it: found with nothing pinned.
    static const Target supported = [] {
        hwy::SetSupportedTargetsForTest(0);
        return hwy::SupportedTargets();
    }();
    std::vector<Target> out;
    for (Target t : compiled_targets())
        if (supported & t) out.push_back(t);
    return out;
}

std::string target_name(Target t) {
    return hwy::TargetName(t);
}

Target target_named(std::string_view name) {
    auto upper = [](std::string_view s) {
        std::string u(s);
        for (char& c : u)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return u;
    };
    for (Target t : targets_here())
        if (upper(name) == target_name(t)) return t;
    return 0;
}

Target active_target() {
    return HWY_DYNAMIC_DISPATCH(CompiledFor)();
}

void pin(Target t) {
    targets_here(); // the CPU's own set is read before anything is pinned
    hwy::SetSupportedTargetsForTest(t);
}

void unpin() {
    hwy::SetSupportedTargetsForTest(0);
}

bool pin_from_environment() {
    const char* name = std::getenv("SOLMET_SIMD_TARGET");
    if (name == nullptr || *name == 0) return true;
    const Target t = target_named(name);
    if (t == 0) return false;
    pin(t);
    return true;
}

} // namespace simd
} // namespace solmet

#endif // HWY_ONCE
