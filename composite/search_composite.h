// The random shift-and-inversion search for the composite of largest RMS.
#pragma once

#include <cstdint>

#include "history_set.h"
#include "textio.h"

namespace morvill {

// Runs `trials` trials; reports every improvement on the console and keeps
// the best composite in "composite.out". Ends the run with a message when
// the maximum shift is negative or too large to count in samples.
void search_composite(textio::OutStream& console, const HistorySet& histories, double dt,
                      double max_shift, std::int32_t trials, std::int32_t inversion);

}  // namespace morvill
