#include "placement_sums.h"

#include <algorithm>

#include "composite_sums.h"
#include "parallel.h"

namespace morvill {

namespace {

// Samples per part: the histories' windows for a block are read once
// while the block stays in cache.
constexpr std::int32_t part_samples = 4096;

// comp[k] = comp[k] + sign * row[k] for k in [from, to).
void add_row(double* comp, const double* row, double sign, std::int32_t from, std::int32_t to) {
    for (std::int32_t k = from; k < to; ++k) comp[k] = comp[k] + sign * row[k];
}

double sum_of_squares_of(const double* comp, std::int32_t count, double sumsq) {
    for (std::int32_t k = 0; k < count; ++k) sumsq = sumsq + comp[k] * comp[k];
    return sumsq;
}

}  // namespace

PlacementSums::PlacementSums(const HistorySet& histories, std::int32_t threads)
    : histories_(histories),
      threads_(threads),
      before_(histories.nmax),
      others_(histories.nmax),
      candidate_(histories.nmax) {}

std::int32_t PlacementSums::covered(std::int32_t j, std::int32_t shift) const {
    return covered_samples(histories_, j, shift);
}

// History j at its place in draws_, added to comp over [from, to).
void PlacementSums::add_placed(double* comp, std::int32_t j, std::int32_t from,
                               std::int32_t to) const {
    const std::int32_t end = std::min(to, covered(j, draws_.shift[j]));
    if (end > from) add_row(comp, histories_.amp[j] + draws_.shift[j], draws_.sign[j], from, end);
}

template <class Job>
void PlacementSums::for_each_block(std::int32_t count, const Job& job) const {
    const std::int32_t blocks = (count + part_samples - 1) / part_samples;
    textio::for_each_item(threads_, blocks, [&](std::int32_t block, std::int32_t) {
        std::int32_t from = block * part_samples;
        job(from, std::min(count, from + part_samples));
    });
}

// A sum that starts at +0 is never -0, and adding +-0 to a value leaves
// it bit for bit as it was: where the free history adds zeros, the
// composite is exactly the others' composite.
void PlacementSums::hold_others(const TrialDraws& draws, std::int32_t moving) {
    draws_ = draws;
    moving_ = moving;
    const std::int32_t length = histories_.nmax;
    for_each_block(length, [&](std::int32_t from, std::int32_t to) {
        std::fill(before_.begin() + from, before_.begin() + to, 0.0);
        for (std::int32_t j = 0; j < moving; ++j) add_placed(before_.data(), j, from, to);
        std::copy(before_.begin() + from, before_.begin() + to, others_.begin() + from);
        for (std::int32_t j = moving + 1; j < histories_.nfiles; ++j)
            add_placed(others_.data(), j, from, to);
    });
    others_sumsq_ = sum_of_squares_of(others_.data(), length, 0.0);
}

// candidate_[0 .. covered) for the free history at (sign, shift); the
// rest of the composite is the others' own. Returns the covered count.
std::int32_t PlacementSums::build_candidate(double sign, std::int32_t shift) {
    const std::int32_t moved_covered = covered(moving_, shift);
    if (moved_covered > 0) {
        const double* moved = histories_.amp[moving_] + shift;
        for_each_block(moved_covered, [&](std::int32_t from, std::int32_t to) {
            for (std::int32_t k = from; k < to; ++k)
                candidate_[k] = before_[k] + sign * moved[k];
            for (std::int32_t j = moving_ + 1; j < histories_.nfiles; ++j)
                add_placed(candidate_.data(), j, from, to);
        });
    }
    return moved_covered;
}

double PlacementSums::sum_of_squares(double sign, std::int32_t shift) {
    const std::int32_t length = histories_.nmax;
    const std::int32_t moved_covered = build_candidate(sign, shift);
    double sumsq = sum_of_squares_of(candidate_.data(), moved_covered, 0.0);
    return sum_of_squares_of(others_.data() + moved_covered, length - moved_covered, sumsq);
}

void PlacementSums::composite(double sign, std::int32_t shift, double* comp) {
    const std::int32_t moved_covered = build_candidate(sign, shift);
    std::copy(candidate_.begin(), candidate_.begin() + moved_covered, comp);
    std::copy(others_.begin() + moved_covered, others_.end(), comp + moved_covered);
}

}  // namespace morvill
