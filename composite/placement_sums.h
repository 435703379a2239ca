// Exact sums of squares for the placements of one history while every
// other history keeps its own: bit for bit what the composite summed in the
// program's order gives (trial_composite), without adding the histories
// before it again for every candidate.
#pragma once

#include <cstdint>
#include <vector>

#include "history_set.h"
#include "trial_draws.h"

namespace morvill {

class PlacementSums {
public:
    // The composites are built a block of samples per part, on up to
    // `threads` threads; only the sums of squares run in sample order.
    PlacementSums(const HistorySet& histories, std::int32_t threads);

    // Holds history `moving` free and the others at their places in `draws`.
    void hold_others(const TrialDraws& draws, std::int32_t moving);

    // The composite without the free history, [0 .. nmax), and its sum of
    // squares: the value of every placement that adds only zeros.
    const double* others() const { return others_.data(); }
    double others_sum_of_squares() const { return others_sumsq_; }

    // The composite's sum of squares with the free history at (sign, shift).
    double sum_of_squares(double sign, std::int32_t shift);

    // That composite itself, [0 .. nmax).
    void composite(double sign, std::int32_t shift, double* comp);

private:
    void add_placed(double* comp, std::int32_t j, std::int32_t from, std::int32_t to) const;
    std::int32_t covered(std::int32_t j, std::int32_t shift) const;
    std::int32_t build_candidate(double sign, std::int32_t shift);
    template <class Job>
    void for_each_block(std::int32_t count, const Job& job) const;

    const HistorySet& histories_;
    const std::int32_t threads_;
    TrialDraws draws_{};
    std::int32_t moving_ = 0;
    std::vector<double> before_;     // histories 0 .. moving-1, in order
    std::vector<double> others_;     // every history but the free one, in order
    std::vector<double> candidate_;  // the composite of the placement asked for
    double others_sumsq_ = 0.0;
};

}  // namespace morvill
