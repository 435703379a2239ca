// The composite of a trial and its sum of squares, one trial at a time or
// for a group of trials together. Both give, bit for bit, what the sum over
// the histories in order, sample by sample, gives.
#pragma once

#include <cstdint>

#include "history_set.h"
#include "trial_draws.h"

namespace morvill {

// Trials evaluated together: each block of the tables is read from memory
// once for all of them.
constexpr std::int32_t group_trials = 16;

// A block of the composite per trial: the group's blocks stay in the second
// level cache while the histories' windows for the block stream past them.
constexpr std::int32_t block_samples = 1024;

// The scratch tables of one group's evaluation, about 128 KB: each thread
// that evaluates groups owns one.
struct GroupTables {
    std::int32_t covered[group_trials][table_rows];
    std::int32_t active[group_trials][table_rows];  // histories reaching the block, in order
    std::int32_t active_count[group_trials];
    double block[group_trials][block_samples];
};

// Composite samples 0 .. covered-1 read history i, shifted by `shift`,
// inside its own samples; from there on it adds only zeros, and adding +-0
// to a sum that started at +0 leaves it bit for bit as it was, so those
// samples can be skipped.
std::int32_t covered_samples(const HistorySet& histories, std::int32_t i, std::int32_t shift);

// comp[0 .. nmax) of one trial; returns its sum of squares.
double trial_composite(const HistorySet& histories, const TrialDraws& draws, double* comp);

// The sums of squares of trials[0 .. count), count <= group_trials.
void group_sums_of_squares(const HistorySet& histories, const TrialDraws* trials,
                           std::int32_t count, double* sumsq, GroupTables& group);

}  // namespace morvill
