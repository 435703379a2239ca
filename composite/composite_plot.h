// "composite.svg": the best composite against time, and the best RMS
// against trial number.
#pragma once

#include <cstdint>

#include "history_set.h"
#include "search_composite.h"
#include "textio.h"

namespace morvill {

extern const char* const plot_file_name;

// Draws what a search found and writes the picture in one step; a search
// that wrote no composite draws nothing. Ends the run with a message when
// the file cannot be written.
void write_composite_plot(textio::OutStream& console, const HistorySet& histories, double dt,
                          std::int32_t trials, std::int32_t inversion,
                          const SearchOutcome& outcome);

}  // namespace morvill
