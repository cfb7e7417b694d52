// The instruction sets of the vector kernels: compiled for the ones this
// architecture should have, every one this CPU runs tested, and pinning one
// really moves the kernels onto it.

#include "per_target.hpp"
#include "simd_targets.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#if defined(__aarch64__) && defined(__linux__)
#include <sys/auxv.h>
#endif

namespace {

using solmet::simd::Target;

std::set<std::string> names(const std::vector<Target>& targets) {
    std::set<std::string> out;
    for (Target t : targets)
        out.insert(solmet::simd::target_name(t));
    return out;
}

// The targets this CPU should be tested on, found from its features without
// Highway's help: a failure here means Highway's detection or the set of
// compiled targets has lost one.
std::set<std::string> expected_here() {
#if defined(__x86_64__)
    __builtin_cpu_init();
    const bool sse4 = __builtin_cpu_supports("sse4.1") && __builtin_cpu_supports("sse4.2") &&
                      __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("aes");
    const bool avx2 = sse4 && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") &&
                      __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("f16c");
    const bool avx3 = avx2 && __builtin_cpu_supports("avx512f") &&
                      __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq") &&
                      __builtin_cpu_supports("avx512bw");
    std::set<std::string> out{"SCALAR"};
    if (sse4) out.insert("SSE4");
    if (avx2) out.insert("AVX2");
    if (avx3) out.insert("AVX3");
    return out;
#elif defined(__aarch64__) && defined(__linux__)
    std::set<std::string> out{"NEON"};
    if (getauxval(AT_HWCAP) & HWCAP_SVE) out.insert("SVE");
    return out;
#else
    return names(solmet::simd::targets_here());
#endif
}

TEST(SimdTargets, CompiledForEveryInstructionSetOfTheArchitecture) {
    const std::set<std::string> compiled = names(solmet::simd::compiled_targets());
#if defined(__x86_64__)
    EXPECT_EQ(compiled, (std::set<std::string>{"AVX3", "AVX2", "SSE4", "SCALAR"}));
#elif defined(__aarch64__)
    EXPECT_EQ(compiled, (std::set<std::string>{"SVE", "NEON"}));
#endif
    // Best first, and the CPU's best is what runs when nothing is pinned.
    const std::vector<Target> here = solmet::simd::targets_here();
    ASSERT_FALSE(here.empty());
    EXPECT_TRUE(std::is_sorted(here.begin(), here.end()));
    EXPECT_EQ(solmet::simd::active_target(), here.front());
}

TEST(SimdTargets, EveryTargetOfThisCpuIsRun) {
    const std::set<std::string> expected = expected_here();
    const std::set<std::string> here = names(solmet::simd::targets_here());
    for (const std::string& t : expected)
        EXPECT_TRUE(here.count(t)) << "this CPU runs " << t << " but the kernels do not use it";
    RecordProperty("targets", [&] {
        std::string s;
        for (const std::string& t : here)
            s += t + " ";
        return s;
    }());
}

// Every suite instantiated per target holds its tests for every target of
// this CPU (a test instantiated for fewer targets would pass unseen).
TEST(SimdTargets, EveryPerTargetSuiteCoversEveryTarget) {
    const std::set<std::string> expected = expected_here();
    std::map<std::string, std::set<std::string>> covered; // suite.test -> targets
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(i);
        const std::string suite_name = suite.name();
        if (suite_name.rfind("Targets/", 0) != 0) continue;
        for (int j = 0; j < suite.total_test_count(); ++j) {
            const std::string name = suite.GetTestInfo(j)->name(); // Test/<case>_<TARGET>
            const std::size_t cut = name.find_last_of("/_");
            ASSERT_NE(cut, std::string::npos) << name;
            covered[suite_name + "." + name.substr(0, name.find('/'))].insert(
                name.substr(cut + 1));
        }
    }
    // The kernels' suites: vector math, exposure, peaks, routing, the driver.
    EXPECT_GE(covered.size(), 20u);
    for (const auto& [test, targets] : covered)
        for (const std::string& t : expected)
            EXPECT_TRUE(targets.count(t)) << test << " is not run on " << t;
}

// Pinning each target moves every dispatch onto it, and unpinning goes back
// to the best one.
TEST(SimdTargets, PinningMovesTheKernels) {
    const std::vector<Target> here = solmet::simd::targets_here();
    for (Target t : here) {
        SCOPED_TRACE(solmet::simd::target_name(t));
        {
            const solmet::test::PinnedTarget pinned(t);
            EXPECT_EQ(solmet::simd::active_target(), t);
        }
        EXPECT_EQ(solmet::simd::active_target(), here.front());
    }
    EXPECT_EQ(solmet::simd::target_named(solmet::simd::target_name(here.back())), here.back());
    EXPECT_EQ(solmet::simd::target_named("no such target"), 0);
}

} // namespace
