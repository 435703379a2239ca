#include "search_composite.h"

#include <algorithm>
#include <cmath>

#include "composite_file.h"
#include "composite_sums.h"
#include "rand15.h"
#include "trial_draws.h"

namespace morvill {

namespace {

constexpr std::int32_t largest_shift = 2147483647;

TrialDraws group_draws[group_trials];
double group_sumsq[group_trials];
double comp[row_samples];

// A shift that the rows cannot honour (negative, or beyond any count of
// samples) is refused before the first trial.
void check_shift_range(textio::OutStream& console, double max_shift, double scale) {
    if (!(max_shift >= 0)) {
        textio::print(console, "\n The maximum time shift must not be negative. \n");
        textio::fail_exit();
    }
    double widest = std::trunc(rand15_max * scale / 32767.0);
    if (!(widest <= largest_shift)) {
        textio::print(console,
                      "\n The maximum time shift is too large: at most %ld samples are allowed. \n",
                      largest_shift);
        textio::fail_exit();
    }
}

void report_improvement(textio::OutStream& console, std::int32_t t, double rms,
                        const TrialDraws& draws, std::int32_t nfiles) {
    textio::print(console, "\n %ld %10.5g\n", t, rms);
    for (std::int32_t i = 0; i < nfiles; ++i)
        textio::print(console, " %4.1f  %ld \n", draws.sign[i], draws.shift[i]);
}

}  // namespace

SearchOutcome search_composite(textio::OutStream& console, const HistorySet& histories,
                               double dt, double max_shift, std::int32_t trials,
                               std::int32_t inversion) {
    SearchOutcome outcome;
    double scale = max_shift / dt;
    // Without histories every RMS is 0 / 0 and nothing is ever drawn.
    if (histories.nfiles == 0 || histories.nmax == 0) return outcome;
    check_shift_range(console, max_shift, scale);
    outcome.largest_draw_shift = static_cast<std::int32_t>(std::trunc(rand15_max * scale / 32767.0));
    outcome.trials_run = trials > 0 ? trials : 0;

    const DrawRule rule = make_draw_rule(histories.nfiles, scale, trials, inversion);
    const double length = histories.nmax;
    std::uint32_t rand_state = rand15_start_state;
    double best_rms = 0.0;

    // Every trial's draws are known before its composite is needed, so the
    // trials are drawn and evaluated a group at a time; improvements are
    // then taken in trial order, and an improving composite is built again
    // on its own to be written.
    for (std::int32_t first = 0; first < trials;) {
        std::int32_t count = std::min(group_trials, trials - first);
        for (std::int32_t g = 0; g < count; ++g)
            draw_trial(rand_state, first + g, rule, group_draws[g]);
        group_sums_of_squares(histories, group_draws, count, group_sumsq);

        for (std::int32_t g = 0; g < count; ++g) {
            double rms = std::sqrt(group_sumsq[g] / length);
            if (!(rms > best_rms)) continue;
            best_rms = rms;
            report_improvement(console, first + g, rms, group_draws[g], histories.nfiles);
            trial_composite(histories, group_draws[g], comp);
            write_composite_file(console, comp, histories.nmax, dt);
            outcome.improvements.push_back({first + g, rms});
            outcome.best_draws = group_draws[g];
            outcome.best_composite = comp;
        }
        first += count;
    }
    return outcome;
}

}  // namespace morvill
