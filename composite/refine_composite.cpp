#include "refine_composite.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "command_line.h"
#include "composite_file.h"
#include "composite_sums.h"
#include "output.h"
#include "placement_sums.h"
#include "search_progress.h"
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
    Refiner(textio::OutStream& console, const HistorySet& histories, const TrialDraws& start,
            const RefineSettings& settings, const RefineProgress& progress)
        : console_(console),
          histories_(histories),
          settings_(settings),
          progress_(progress),
          length_(histories.nmax),
          widest_useful_(widest_useful_shift(histories, settings.largest_shift)),
          sums_(histories, settings.threads),
          correlation_(histories.nmax, widest_useful_, settings.threads),
          cross_(widest_useful_ + 1),
          composite_(histories.nmax) {
        outcome_.draws = start;
        start_draws_ = start;
        double sumsq = trial_composite(histories_, outcome_.draws, composite_.data());
        rms_ = rms_of(sumsq);
        outcome_.start_rms = rms_;
    }

    RefineOutcome run() {
        for (std::int32_t round = 1; round <= refine_round_limit; ++round) {
            bool changed = false;
            for (std::int32_t i = 0; i < histories_.nfiles; ++i) {
                if (progress_.turn) progress_.turn({round, i + 1, rms_});
                if (improve_history(round, i)) changed = true;
            }
            outcome_.rounds = round;
            if (!changed) break;
        }
        outcome_.final_rms = rms_;
        return outcome_;
    }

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
        report_change(round, i);
        sums_.composite(best.sign, best.shift, composite_.data());
        const CompositePlacement placement{&start_draws_,  settings_.start_trial,
                                           settings_.start_trial_rms, &outcome_.draws, round,
                                           rms_};
        const char* failed = write_composite_files(settings_.files, composite_.data(), length_,
                                                   settings_.dt, histories_.nfiles, placement,
                                                   settings_.threads);
        if (failed != nullptr) fail_composite_write(console_, failed);
        return true;
    }

    void report_change(std::int32_t round, std::int32_t i) {
        if (progress_.before_message) progress_.before_message();
        textio::print(console_, "\n Refine round %ld, history %ld: RMS %10.5g\n", round, i + 1,
                      rms_);
        for (std::int32_t j = 0; j < histories_.nfiles; ++j)
            textio::print(console_, " %4.1f  %ld \n", outcome_.draws.sign[j],
                          outcome_.draws.shift[j]);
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

    textio::OutStream& console_;
    const HistorySet& histories_;
    const RefineSettings settings_;
    const RefineProgress& progress_;
    const std::int32_t length_;
    const std::int32_t widest_useful_;
    PlacementSums sums_;
    ShiftCorrelation correlation_;
    WindowSums windows_;
    std::vector<double> cross_;
    std::vector<double> composite_;
    RefineOutcome outcome_;
    TrialDraws start_draws_{};
    double rms_ = 0.0;
};

}  // namespace

RefineOutcome refine_composite(textio::OutStream& console, const HistorySet& histories,
                               const TrialDraws& start, const RefineSettings& settings,
                               const RefineProgress& progress) {
    Refiner refiner(console, histories, start, settings, progress);
    RefineOutcome outcome = refiner.run();
    if (progress.before_message) progress.before_message();
    double gain = (outcome.final_rms - outcome.start_rms) / outcome.start_rms * 100.0;
    textio::print(console, "\n Refinement: RMS %.5g to %.5g, %.2f %% higher, after round %ld. \n",
                  outcome.start_rms, outcome.final_rms, gain, outcome.rounds);
    return outcome;
}

RefineOutcome refine_search_outcome(textio::OutStream& console, const HistorySet& histories,
                                    const SearchOutcome& outcome, double dt,
                                    bool inversion_allowed, const programs::CommandLine& options,
                                    const CompositeFiles& files) {
    if (outcome.improvements.empty()) {
        textio::print(console, "\n No composite to refine. \n");
        return {};
    }
    const RefineSettings settings = {dt,
                                     inversion_allowed,
                                     outcome.largest_draw_shift,
                                     programs::worker_threads(options, histories.nmax),
                                     files,
                                     outcome.improvements.back().trial,
                                     outcome.improvements.back().rms};
    ProgressLine line(0);
    const RefineProgress progress = {
        [&](const RefineStatus& status) {
            line.update_refinement(status.round, status.history, histories.nfiles, status.rms);
        },
        [&] { line.clear(); }};
    RefineOutcome refined = refine_composite(console, histories, outcome.best_draws, settings,
                                             progress);
    line.clear();
    return refined;
}

}  // namespace morvill
