#include "improvement_sink.h"

#include "composite_file.h"
#include "composite_sums.h"

namespace morvill {

ImprovementSink::ImprovementSink(textio::OutStream& console, const HistorySet& histories,
                                 double dt, const CompositeOutput& output)
    : console_(console), histories_(histories), dt_(dt), progress_(0), output_(output) {}

void ImprovementSink::begin_search(std::int32_t trials, std::int32_t write_threads) {
    write_threads_ = write_threads;
    progress_ = ProgressLine(trials);
}

void ImprovementSink::begin_refinement(std::int32_t write_threads) {
    write_threads_ = write_threads;
    progress_ = ProgressLine(0);
}

bool ImprovementSink::trial_improved(std::int32_t trial, double rms, const TrialDraws& draws) {
    progress_.clear();
    textio::print(console_, "\n %ld %10.5g\n", trial, rms);
    show_draws(draws);
    placement_.trial_draws = draws;
    placement_.trial = trial;
    placement_.trial_rms = rms;
    placement_.refined = false;
    // Sized at the first improvement: a search without one needs none.
    composite_.resize(histories_.nmax);
    trial_composite(histories_, draws, composite_.data());
    return write_composite(composite_.data());
}

void ImprovementSink::show_refine_change(std::int32_t round, std::int32_t history, double rms,
                                         const TrialDraws& draws) {
    progress_.clear();
    textio::print(console_, "\n Refine round %ld, history %ld: RMS %10.5g\n", round, history,
                  rms);
    show_draws(draws);
    placement_.refined = true;
    placement_.refined_draws = draws;
    placement_.refine_round = round;
    placement_.refined_rms = rms;
}

bool ImprovementSink::write_composite(const double* composite) {
    if (!write_composite_file(composite, histories_.nmax, dt_, write_threads_, output_.digits)) {
        failed_file_ = composite_file_name;
        return false;
    }
    if (output_.draws_names != nullptr &&
        !write_draws_file(placement_, output_.draws_names, histories_.nfiles, dt_)) {
        failed_file_ = draws_file_name;
        return false;
    }
    return true;
}

void ImprovementSink::show_refine_gain(double start_rms, double final_rms, std::int32_t rounds) {
    progress_.clear();
    const double gain = (final_rms - start_rms) / start_rms * 100.0;
    textio::print(console_,
                  "\n Refinement: RMS %.5g to %.5g, %.2f %% higher, after round %ld. \n",
                  start_rms, final_rms, gain, rounds);
}

void ImprovementSink::trials_done(std::int32_t trials, double best_rms) {
    progress_.update_trials(trials, best_rms);
}

void ImprovementSink::refine_turn(std::int32_t round, std::int32_t history, double rms) {
    progress_.update_refinement(round, history, histories_.nfiles, rms);
}

void ImprovementSink::clear_progress() { progress_.clear(); }

void ImprovementSink::show_draws(const TrialDraws& draws) {
    for (std::int32_t i = 0; i < histories_.nfiles; ++i)
        textio::print(console_, " %4.1f  %ld \n", draws.sign[i], draws.shift[i]);
}

}  // namespace morvill
