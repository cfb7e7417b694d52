#pragma once
// Tests of the vector kernels run once per instruction set this CPU runs
// (AVX-512, AVX2, SSE4 and the scalar fallback on an AVX-512 machine; NEON
// and SVE on arm64), each pinned to its target for the test's duration.
// Every suite instantiated with SOLMET_PER_TARGET is checked to cover every
// target of the CPU (simd_targets_test.cpp).

#include "simd_targets.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>

namespace solmet::test {

// Pins the kernels to one target while it lives.
class PinnedTarget {
  public:
    explicit PinnedTarget(simd::Target t) { simd::pin(t); }
    ~PinnedTarget() { simd::unpin(); }
    PinnedTarget(const PinnedTarget&) = delete;
    PinnedTarget& operator=(const PinnedTarget&) = delete;
};

// A test run on each target: GetParam() is the target.
class PerTarget : public ::testing::TestWithParam<simd::Target> {
  protected:
    void SetUp() override {
        pinned_.emplace(GetParam());
        ASSERT_EQ(simd::active_target(), GetParam()) << "the kernels did not switch target";
    }
    void TearDown() override { pinned_.reset(); }

  private:
    std::optional<PinnedTarget> pinned_;
};

// A table's case run on each target: std::get<0>(GetParam()) is the case,
// std::get<1> the target.
template <class Case>
class PerTargetCase : public ::testing::TestWithParam<std::tuple<Case, simd::Target>> {
  protected:
    const Case& test_case() const { return std::get<0>(this->GetParam()); }
    void SetUp() override {
        const simd::Target t = std::get<1>(this->GetParam());
        pinned_.emplace(t);
        ASSERT_EQ(simd::active_target(), t) << "the kernels did not switch target";
    }
    void TearDown() override { pinned_.reset(); }

  private:
    std::optional<PinnedTarget> pinned_;
};

} // namespace solmet::test

// Instantiates a PerTarget suite: tests named .../AVX3, .../AVX2, ...
#define SOLMET_PER_TARGET(suite)                                                                   \
    INSTANTIATE_TEST_SUITE_P(Targets, suite,                                                       \
                             ::testing::ValuesIn(::solmet::simd::targets_here()),                  \
                             [](const auto& info) { return ::solmet::simd::target_name(info.param); })

// Instantiates a PerTargetCase suite over the cases of a table: tests named
// .../<case index>_AVX3, ...
#define SOLMET_PER_TARGET_CASES(suite, cases)                                                      \
    INSTANTIATE_TEST_SUITE_P(                                                                      \
        Targets, suite,                                                                            \
        ::testing::Combine(::testing::ValuesIn(cases),                                             \
                           ::testing::ValuesIn(::solmet::simd::targets_here())),                   \
        [](const auto& info) {                                                                     \
            return std::to_string(info.index /                                                     \
                                  ::solmet::simd::targets_here().size()) +                         \
                   "_" + ::solmet::simd::target_name(std::get<1>(info.param));                     \
        })
