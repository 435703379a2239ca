#include "refine_composite.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "command_line.h"
#include "composite_file.h"
#include "composite_sums.h"
#include "output.h"
#include "placement_sums.h"
#include "shift_correlation.h"

namespace morvill {

namespace {

// The estimates carry the FFT's rounding, some 1e-14 of the largest terms
// of the sum of squares; every placement whose estimate comes this close to
// the best one is evaluated exactly, so the exact values alone decide and
// the result is the same on every machine.
constexpr double tolerance_fraction = 1e-8;

// A step adds up to every history once per placement it evaluates; below
// this many samples the hand-overs of a step cost about what its threads
// bring (measured: 39 histories of 8500 or 17000 samples, 20 of 12000,
// refined no faster on 2 or 3 threads than on one; 39 of 50000 in 0.14 s
// on 7 against 0.33 s on one).
constexpr double threaded_step_work = 1e6;
// Samples a thread should have for its share of a step, at least.
constexpr std::int32_t samples_per_thread = 8192;

struct Placement {
    double sign;
    std::int32_t shift;
};

// What a history holds whatever the others do: its energy and its count of
// nonzero samples.
struct HistoryTotals {
    double energy = 0.0;
    std::int32_t nonzero = 0;
};

// The energy and the count of nonzero samples of one history inside the
// window of every shift, the window [s, s + length) sliding one sample per
// shift. The composite is at most one sample shorter than the longest
// history, so window 0 starts from the history's totals less at most a
// sample and the others lose a sample each. The energies are estimates
// like the correlation; the counts are exact, so an empty window is known
// for certain.
struct WindowSums {
    std::vector<double> energy;
    std::vector<std::int32_t> nonzero;

    void fill(const double* amp, std::int32_t samples, std::int32_t length,
              std::int32_t last_shift, const HistoryTotals& totals) {
        energy.resize(last_shift + 1);
        nonzero.resize(last_shift + 1);
        double e = totals.energy;
        std::int32_t count = totals.nonzero;
        for (std::int32_t k = length; k < samples; ++k) {
            e = e - amp[k] * amp[k];
            count -= amp[k] != 0.0 ? 1 : 0;
        }
        for (std::int32_t s = 0; s <= last_shift; ++s) {
            energy[s] = e;
            nonzero[s] = count;
            // The window [s, s + length) loses sample s and gains s + length.
            if (s < samples) {
                e = e - amp[s] * amp[s];
                count -= amp[s] != 0.0 ? 1 : 0;
            }
            std::int64_t gained = std::int64_t{s} + length;
            if (gained < samples) {
                e = e + amp[gained] * amp[gained];
                count += amp[gained] != 0.0 ? 1 : 0;
            }
        }
    }
};

class Refiner {
public:
    Refiner(ImprovementSink& sink, const HistorySet& histories, const TrialDraws& start,
            const RefineSettings& settings)
        : sink_(sink),
          histories_(histories),
          settings_(settings),
          length_(histories.nmax),
          widest_useful_(widest_useful_shift(histories, settings.largest_shift)),
          pool_(settings.threads),
          sums_(histories, pool_),
          correlation_(histories.nmax, widest_useful_, pool_),
          totals_(histories.nfiles),
          cross_(widest_useful_ + 1),
          others_(histories.nmax),
          composite_(histories.nmax) {
        outcome_.draws = start;
        // The start's composite, summed on the pool's threads: history 0
        // held at its own place is the whole composite.
        sums_.hold_others(outcome_.draws, 0);
        const double sumsq = sums_.sum_of_squares(start.sign[0], start.shift[0]);
        sums_.keep_candidate();
        sums_.take_kept(composite_);
        rms_ = rms_of(sumsq);
        outcome_.start_rms = rms_;
        pool_.run(histories_.nfiles, [&](std::int32_t i, std::int32_t) {
            const double* amp = histories_.amp[i];
            HistoryTotals& totals = totals_[i];
            for (std::int32_t k = 0; k < samples_of(i); ++k) {
                totals.energy = totals.energy + amp[k] * amp[k];
                totals.nonzero += amp[k] != 0.0 ? 1 : 0;
            }
        });
    }

    RefineOutcome run() {
        for (std::int32_t round = 1; round <= refine_round_limit; ++round) {
            bool changed = false;
            for (std::int32_t i = 0; i < histories_.nfiles; ++i) {
                sink_.refine_turn(round, i + 1, rms_);
                if (improve_history(round, i)) changed = true;
            }
            outcome_.rounds = round;
            if (!changed) break;
            // Once per round: the file holds the composite of the round's
            // last change, and every change is on the console already.
            if (!sink_.write_composite(composite_.data())) {
                write_failed_ = true;
                break;
            }
        }
        outcome_.final_rms = rms_;
        return outcome_;
    }

    // A composite could not be written: the refinement ended there.
    bool write_failed() const { return write_failed_; }

private:
    // Shifts past a history's last sample read only zeros, as its own
    // length does: no correlation needs to reach further than that.
    static std::int32_t widest_useful_shift(const HistorySet& histories, std::int32_t largest) {
        std::int32_t longest = 0;
        for (std::int32_t i = 0; i < histories.nfiles; ++i)
            longest = std::max(longest, std::min(histories.samples[i], row_samples));
        return std::min(largest, longest);
    }

    std::int32_t samples_of(std::int32_t i) const {
        return std::min(histories_.samples[i], row_samples);
    }

    double rms_of(double sumsq) const { return std::sqrt(sumsq / length_); }

    bool improve_history(std::int32_t round, std::int32_t i) {
        Placement best{outcome_.draws.sign[i], outcome_.draws.shift[i]};
        double best_rms = rms_;
        find_best_placement(i, best, best_rms);
        if (!(best_rms > rms_)) return false;

        outcome_.draws.sign[i] = best.sign;
        outcome_.draws.shift[i] = best.shift;
        rms_ = best_rms;
        ++outcome_.changes;
        sink_.show_refine_change(round, i + 1, rms_, outcome_.draws);
        sums_.take_kept(composite_);
        return true;
    }

    // Holds history i free, and beside it the composite without it, an
    // estimate like the correlation: the composite less that history's own
    // contribution, in the same blocks. Returns the estimate's sum of
    // squares, added per block and then in block order.
    double hold_others(std::int32_t i) {
        const double sign = outcome_.draws.sign[i];
        const std::int32_t shift = outcome_.draws.shift[i];
        const std::int32_t covered = covered_samples(histories_, i, shift);
        const double* own = histories_.amp[i] + shift;
        block_sumsq_.assign(PlacementSums::blocks(length_), 0.0);
        sums_.hold_others(outcome_.draws, i, [&](std::int32_t block, std::int32_t from,
                                                 std::int32_t to) {
            const std::int32_t own_end = std::max(from, std::min(to, covered));
            double sumsq = 0.0;
            for (std::int32_t k = from; k < own_end; ++k) {
                others_[k] = composite_[k] - sign * own[k];
                sumsq = sumsq + others_[k] * others_[k];
            }
            for (std::int32_t k = own_end; k < to; ++k) {
                others_[k] = composite_[k];
                sumsq = sumsq + others_[k] * others_[k];
            }
            block_sumsq_[block] = sumsq;
        });
        double sumsq = 0.0;
        for (double part : block_sumsq_) sumsq = sumsq + part;
        return sumsq;
    }

    // The estimate of every placement of history i, sum of the others'
    // squares + 2 sign cross(shift) + energy(shift), proposes; the placements
    // near the best estimate are evaluated exactly in the order shift, then
    // +1 before -1, and only a strictly larger RMS replaces the best so far.
    void find_best_placement(std::int32_t i, Placement& best, double& best_rms) {
        const std::int32_t samples = samples_of(i);
        const double* amp = histories_.amp[i];
        const std::int32_t last_shift = std::min(settings_.largest_shift, samples);
        const double others_sumsq = hold_others(i);
        windows_.fill(amp, samples, length_, last_shift, totals_[i]);
        correlation_.correlate(others_.data(), amp, samples, cross_.data());

        const double total_energy = totals_[i].energy;
        const double tolerance =
            tolerance_fraction *
            (others_sumsq + total_energy + 2.0 * std::sqrt(others_sumsq * total_energy));
        const double own_sign = outcome_.draws.sign[i];
        const double signs[2] = {settings_.inversion_allowed ? 1.0 : own_sign, -1.0};
        const std::int32_t sign_count = settings_.inversion_allowed ? 2 : 1;

        auto window_is_empty = [&](std::int32_t shift) { return windows_.nonzero[shift] == 0; };
        auto estimate = [&](double sign, std::int32_t shift) {
            if (window_is_empty(shift)) return others_sumsq;
            return others_sumsq + 2.0 * sign * cross_[shift] + windows_.energy[shift];
        };

        double best_estimate = -1.0;
        for (std::int32_t s = 0; s <= last_shift; ++s)
            for (std::int32_t g = 0; g < sign_count; ++g)
                best_estimate = std::max(best_estimate, estimate(signs[g], s));

        // Every empty window gives the others' composite itself: its
        // smallest shift stands for all of them, with the first sign.
        bool empty_seen = false;
        const Placement current = best;
        for (std::int32_t s = 0; s <= last_shift; ++s) {
            for (std::int32_t g = 0; g < sign_count; ++g) {
                if (!(estimate(signs[g], s) >= best_estimate - tolerance)) continue;
                bool empty = window_is_empty(s);
                if (empty && empty_seen) continue;
                empty_seen = empty_seen || empty;
                if (signs[g] == current.sign && s == current.shift) continue;
                double rms = rms_of(sums_.sum_of_squares(signs[g], s));
                if (rms > best_rms || (rms == best_rms && precedes({signs[g], s}, best))) {
                    best = {signs[g], s};
                    best_rms = rms;
                    sums_.keep_candidate();
                }
            }
        }
    }

    static bool precedes(const Placement& a, const Placement& b) {
        if (a.shift != b.shift) return a.shift < b.shift;
        return a.sign > b.sign;
    }

    ImprovementSink& sink_;
    const HistorySet& histories_;
    const RefineSettings settings_;
    const std::int32_t length_;
    const std::int32_t widest_useful_;
    WorkPool pool_;
    PlacementSums sums_;
    ShiftCorrelation correlation_;
    std::vector<HistoryTotals> totals_;
    WindowSums windows_;
    std::vector<double> cross_;
    std::vector<double> others_;     // the estimate of the composite without the free history
    std::vector<double> block_sumsq_;
    std::vector<double> composite_;
    RefineOutcome outcome_;
    double rms_ = 0.0;
    bool write_failed_ = false;
};

}  // namespace

programs::Result<RefineOutcome> refine_composite(ImprovementSink& sink, const HistorySet& histories,
                                                 const TrialDraws& start,
                                                 const RefineSettings& settings) {
    sink.begin_refinement(settings.threads);
    Refiner refiner(sink, histories, start, settings);
    RefineOutcome outcome = refiner.run();
    if (refiner.write_failed()) return programs::cannot_replace(sink.failed_file());
    sink.show_refine_gain(outcome.start_rms, outcome.final_rms, outcome.rounds);
    sink.clear_progress();
    return outcome;
}

std::int32_t refine_threads(const programs::CommandLine& options, const HistorySet& histories) {
    const double step_work = static_cast<double>(histories.nfiles) * histories.nmax;
    if (step_work < threaded_step_work) return 1;
    return programs::worker_threads(options, histories.nmax / samples_per_thread + 1);
}

programs::Result<RefineOutcome> refine_search_outcome(textio::OutStream& console,
                                                      ImprovementSink& sink,
                                                      const HistorySet& histories,
                                                      const SearchOutcome& outcome,
                                                      bool inversion_allowed,
                                                      const programs::CommandLine& options) {
    if (outcome.improvements.empty()) {
        textio::print(console, "\n No composite to refine. \n");
        return RefineOutcome{};
    }
    const RefineSettings settings = {inversion_allowed, outcome.largest_draw_shift,
                                     refine_threads(options, histories)};
    return refine_composite(sink, histories, outcome.best_draws, settings);
}

}  // namespace morvill
