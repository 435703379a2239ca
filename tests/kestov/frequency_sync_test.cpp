// The fast synchronization search must report exactly the failure that the
// nested (p, i, j) loops find first, on tables built to have failures in
// many places, with infinities, NaN entries and NaN or infinite tolerances.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>

#include "frequency_sync.h"

namespace {

using kestov::SpectrumSet;
using kestov::SyncFailure;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// 80 MB each: allocate once, value-initialised (zeroed) like the program's.
SpectrumSet& table() {
    static std::unique_ptr<SpectrumSet> set = std::make_unique<SpectrumSet>();
    return *set;
}

// Returns whether the nested loops found a failure.
bool expect_same(const SpectrumSet& set) {
    const SyncFailure want = kestov::first_sync_failure_nested(set);
    const SyncFailure got = kestov::first_sync_failure(set);
    EXPECT_EQ(want.found, got.found);
    if (want.found) {
        EXPECT_EQ(want.p, got.p);
        EXPECT_EQ(want.i, got.i);
        EXPECT_EQ(want.j, got.j);
    }
    return want.found;
}

// A grid shared by all spectra, then a few spectra nudged at a few indices
// by amounts around the tolerance (exactly tol included), and, when asked,
// a few special values.
void fill(SpectrumSet& set, std::mt19937_64& random, int files, int points, double tol,
          bool specials) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    set.nfiles = files;
    set.max_points = points;
    set.tol = tol;
    for (int p = 0; p < points; ++p) {
        const double f = 10.0 + 0.37 * p;
        for (int s = 0; s < files; ++s) set.freq[s][p] = f;
    }
    const double nudges[] = {tol, -tol, 0.5 * tol, 1.0000001 * tol, 3 * tol, -2 * tol};
    const int changes = static_cast<int>(unit(random) * 6);
    for (int k = 0; k < changes; ++k) {
        const int s = static_cast<int>(unit(random) * files);
        const int p = static_cast<int>(unit(random) * points);
        set.freq[s][p] += nudges[static_cast<int>(unit(random) * 6)];
    }
    if (specials) {
        const double values[] = {inf, -inf, nan, 0.0};
        const int count = 1 + static_cast<int>(unit(random) * 4);
        for (int k = 0; k < count; ++k) {
            const int s = static_cast<int>(unit(random) * files);
            const int p = static_cast<int>(unit(random) * points);
            set.freq[s][p] = values[static_cast<int>(unit(random) * 4)];
        }
    }
}

TEST(FrequencySync, MatchesNestedLoopsOnRandomTables) {
    std::mt19937_64 random(20240611);
    std::uniform_int_distribution<int> files(2, 9);
    std::uniform_int_distribution<int> points(1, 12);
    const double tolerances[] = {0.0, 0.05, 2.0, nan, inf};
    int failures_found = 0;
    const int rounds = 4000;
    for (int round = 0; round < rounds; ++round) {
        const double tol = tolerances[round % 5];
        fill(table(), random, files(random), points(random), tol, round % 3 == 0);
        if (expect_same(table())) ++failures_found;
        if (HasFailure()) {
            ADD_FAILURE() << "round " << round;
            return;
        }
    }
    // Both outcomes must be well represented for the comparison to mean much.
    EXPECT_GT(failures_found, rounds / 5);
    EXPECT_LT(failures_found, rounds * 4 / 5);
}

TEST(FrequencySync, FirstFailureIsLowestIndexThenPair) {
    SpectrumSet& set = table();
    set.nfiles = 4;
    set.max_points = 4;
    set.tol = 2.0;
    const double rows[4][4] = {
        {100, 112.5, 125, 137.5},
        {100, 114.5, 126, 133},    // index 1 off by exactly tol; index 3 fails at (0, 1)
        {100, 112.5, 128, 137.5},  // index 2 fails first at (0, 2)
        {100, 112.5, 122.5, 137.5},
    };
    for (int s = 0; s < 4; ++s)
        for (int p = 0; p < 4; ++p) set.freq[s][p] = rows[s][p];
    const SyncFailure got = kestov::first_sync_failure(set);
    ASSERT_TRUE(got.found);
    EXPECT_EQ(got.p, 2);
    EXPECT_EQ(got.i, 0);
    EXPECT_EQ(got.j, 2);
}

// Columns of equal infinities have an NaN spread, yet no pair fails in
// them; an infinity against a finite value fails unless tol is infinite.
TEST(FrequencySync, InfinitiesGoThroughThePairwiseLoop) {
    SpectrumSet& set = table();
    set.nfiles = 3;
    set.max_points = 2;
    set.tol = 1.0;
    for (int s = 0; s < 3; ++s) set.freq[s][0] = inf;
    set.freq[0][1] = 5;
    set.freq[1][1] = 5;
    set.freq[2][1] = -inf;
    SyncFailure got = kestov::first_sync_failure(set);
    ASSERT_TRUE(got.found);
    EXPECT_EQ(got.p, 1);
    EXPECT_EQ(got.i, 0);
    EXPECT_EQ(got.j, 2);
    set.tol = inf;
    EXPECT_FALSE(kestov::first_sync_failure(set).found);
    set.tol = nan;
    EXPECT_FALSE(kestov::first_sync_failure(set).found);
}

}  // namespace
