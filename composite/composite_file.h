// The best composite so far, in "composite.out", and with --draws the
// placement that gives it, in "composite_draws.txt".
#pragma once

#include <cstdint>

#include "file_list.h"
#include "output.h"
#include "trial_draws.h"

namespace morvill {

extern const char* const composite_file_name;
extern const char* const draws_file_name;

// How the composite files of a run are written.
struct CompositeFiles {
    // Significant digits of both columns of composite.out: 6 is the usual
    // " %10.5e  %10.5e " layout.
    std::int32_t digits = 6;
    // With --draws: composite_draws.txt is replaced right after every
    // composite.out, naming each history as the list does.
    bool draws = false;
    const programs::FileName* names = nullptr;
};

// The placement of the composite being written: the search's best trial,
// and after a refinement's change the refined one as well.
struct CompositePlacement {
    const TrialDraws* trial_draws;
    std::int32_t trial;
    double trial_rms;
    const TrialDraws* refined_draws = nullptr;  // none before a refinement's change
    std::int32_t refine_round = 0;
    double refined_rms = 0.0;
};

// Writes comp[0 .. length) with times k * dt to a temporary file beside
// "composite.out" and puts it in its place in one step, so the file always
// holds a whole composite, also after an interrupted run; then, with draws,
// composite_draws.txt the same way. Returns the name of the file that could
// not be written, nullptr when both were. With more than one thread the
// lines are formatted a block at a time on up to `threads` threads and
// written in order.
const char* write_composite_files(const CompositeFiles& files, const double* comp,
                                  std::int32_t length, double dt, std::int32_t nfiles,
                                  const CompositePlacement& placement, std::int32_t threads = 1);

// composite.out alone, as a run without options writes it.
bool write_composite_file(const double* comp, std::int32_t length, double dt,
                          std::int32_t threads = 1);

// The message of a composite file that could not be written; ends the run.
[[noreturn]] void fail_composite_write(textio::OutStream& console,
                                       const char* file_name = composite_file_name);

}  // namespace morvill
