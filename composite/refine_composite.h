// Refinement of the search's best composite: in rounds over the histories
// in list order, each history in turn takes the shift and sign that give
// the composite the largest RMS while every other history keeps its own.
#pragma once

#include <cstdint>
#include <functional>

#include "command_line.h"
#include "composite_file.h"
#include "history_set.h"
#include "output.h"
#include "search_composite.h"
#include "trial_draws.h"

namespace morvill {

// Rounds end when one changes nothing; this many at most.
constexpr std::int32_t refine_round_limit = 100;

struct RefineSettings {
    double dt;
    bool inversion_allowed;
    std::int32_t largest_shift;  // the largest shift a draw can give, in samples
    std::int32_t threads;        // the same results for every count
    // How composite.out (and with draws, composite_draws.txt) is written,
    // and the search's trial that the refinement starts from.
    CompositeFiles files{};
    std::int32_t start_trial = 0;
    double start_trial_rms = 0.0;
};

// Where the refinement stands: reported before each history's turn.
struct RefineStatus {
    std::int32_t round;    // from 1
    std::int32_t history;  // from 1, in list order
    double rms;            // of the composite so far
};
// Whoever watches the refinement: told of every turn, and warned before
// each console message (so that a progress line can make way for it).
struct RefineProgress {
    std::function<void(const RefineStatus&)> turn;
    std::function<void()> before_message;
};

struct RefineOutcome {
    std::int32_t rounds = 0;
    std::int32_t changes = 0;
    double start_rms = 0.0;
    double final_rms = 0.0;
    TrialDraws draws{};  // the final placement
};

// Refines the composite of `start`, which must have an RMS above 0. Every
// change is reported on the console and replaces "composite.out"; a last
// line gives the gain.
RefineOutcome refine_composite(textio::OutStream& console, const HistorySet& histories,
                               const TrialDraws& start, const RefineSettings& settings,
                               const RefineProgress& progress = {});

// Refines the search's best composite, or says that there is none (and
// returns an outcome of 0 rounds), with a progress line on a terminal.
RefineOutcome refine_search_outcome(textio::OutStream& console, const HistorySet& histories,
                                    const SearchOutcome& outcome, double dt,
                                    bool inversion_allowed, const programs::CommandLine& options,
                                    const CompositeFiles& files = {});

}  // namespace morvill
