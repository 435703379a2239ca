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

struct Placement {
    double sign;
    std::int32_t shift;
};

// The energy and the count of nonzero samples of one history inside the
// window of every shift, the window sliding one sample per shift. The
// energies are estimates like the correlation; the counts are exact, so an
// empty window is known for certain.
struct WindowSums {
    std::vector<double> energy;
    std::vector<std::int32_t> nonzero;

    void fill(const double* amp, std::int32_t samples, std::int32_t length,
              std::int32_t last_shift) {
        energy.resize(last_shift + 1);
        nonzero.resize(last_shift + 1);
        double e = 0.0;
        std::int32_t count = 0;
        const std::int32_t first_end = std::min(samples, length);
        for (std::int32_t k = 0; k < first_end; ++k) {
            e = e + amp[k] * amp[k];
            count += amp[k] != 0.0 ? 1 : 0;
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
          sums_(histories, settings.threads),
          correlation_(histories.nmax, widest_useful_, settings.threads),
          cross_(widest_useful_ + 1),
          composite_(histories.nmax) {
        outcome_.draws = start;
        double sumsq = trial_composite(histories_, outcome_.draws, composite_.data());
        rms_ = rms_of(sumsq);
        outcome_.start_rms = rms_;
    }

    RefineOutcome run() {
        for (std::int32_t round = 1; round <= refine_round_limit; ++round) {
            bool changed = false;
            for (std::int32_t i = 0; i < histories_.nfiles; ++i) {
                sink_.refine_turn(round, i + 1, rms_);
                if (improve_history(round, i)) changed = true;
                if (write_failed_) return outcome_;
            }
            outcome_.rounds = round;
            if (!changed) break;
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
        sums_.composite(best.sign, best.shift, composite_.data());
        if (!sink_.write_composite(composite_.data())) write_failed_ = true;
        return true;
    }

    // The estimate of every placement of history i, sum of the others'
    // squares + 2 sign cross(shift) + energy(shift), proposes; the placements
    // near the best estimate are evaluated exactly in the order shift, then
    // +1 before -1, and only a strictly larger RMS replaces the best so far.
    void find_best_placement(std::int32_t i, Placement& best, double& best_rms) {
        const std::int32_t samples = std::min(histories_.samples[i], row_samples);
        const double* amp = histories_.amp[i];
        const std::int32_t last_shift = std::min(settings_.largest_shift, samples);
        sums_.hold_others(outcome_.draws, i);
        windows_.fill(amp, samples, length_, last_shift);
        correlation_.correlate(sums_.others(), amp, samples, cross_.data());

        const double others_sumsq = sums_.others_sum_of_squares();
        double total_energy = 0.0;
        for (std::int32_t k = 0; k < samples; ++k) total_energy = total_energy + amp[k] * amp[k];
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
                double sumsq = empty ? others_sumsq : sums_.sum_of_squares(signs[g], s);
                double rms = rms_of(sumsq);
                if (rms > best_rms || (rms == best_rms && precedes({signs[g], s}, best))) {
                    best = {signs[g], s};
                    best_rms = rms;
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
    PlacementSums sums_;
    ShiftCorrelation correlation_;
    WindowSums windows_;
    std::vector<double> cross_;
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
    if (refiner.write_failed()) return programs::cannot_write(sink.failed_file());
    sink.show_refine_gain(outcome.start_rms, outcome.final_rms, outcome.rounds);
    sink.clear_progress();
    return outcome;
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
                                     programs::worker_threads(options, histories.nmax)};
    return refine_composite(sink, histories, outcome.best_draws, settings);
}

}  // namespace morvill
