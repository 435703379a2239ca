// The settings of a run: each taken from its option, or asked on the
// console when the option is not given.
#pragma once

#include "srs_options.h"
#include "stage_end.h"
#include "textio.h"

namespace shock_srs {

// Options that only make sense together: --fmax below --fmin is a usage
// error, before any file is touched.
void check_option_pairs(const textio::CommandLine& options, const textio::ProgramInfo& program);

// Asks Q, the lowest and highest natural frequency and the points per
// octave, each unless its option gave it, then builds the grid. A bad
// answer gets its message and ends the run.
StageEnd take_settings(textio::OutStream& console, textio::AnswerReader& answers,
                       const textio::CommandLine& options, RunSettings& settings);

// The kind as --type names it.
const char* kind_name(srs::SrsKind kind);

}  // namespace shock_srs
