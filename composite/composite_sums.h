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

// comp[0 .. nmax) of one trial; returns its sum of squares.
double trial_composite(const HistorySet& histories, const TrialDraws& draws, double* comp);

// The sums of squares of trials[0 .. count), count <= group_trials.
void group_sums_of_squares(const HistorySet& histories, const TrialDraws* trials,
                           std::int32_t count, double* sumsq);

}  // namespace morvill
