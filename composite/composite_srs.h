// The SRS of the final composite and of every input history, on one grid.
#pragma once

#include <cstdint>
#include <vector>

#include "history_set.h"
#include "run_end.h"
#include "srs_engine.h"

namespace morvill {

struct SrsGrid {
    srs::SrsSettings settings;
    std::vector<double> frequencies;
    std::int32_t per_octave = 0;
};

struct CompositeSrs {
    std::vector<double> composite;  // one value per grid frequency
    std::vector<double> envelope;   // the largest input value per frequency
    std::vector<double> inputs;     // grid-size values per history, in list order
};

// The composite is read back from composite.out, as any program reading that
// file sees it (its six-digit numbers, the time step of its whole span), so
// its SRS is that of the file; each input is taken as read, at the time step
// of its own whole span. A composite.out that can no longer be read is a
// failure. The values are the same for every thread count.
programs::Result<CompositeSrs> work_out_composite_srs(const HistorySet& histories,
                                                              double dt, const SrsGrid& grid,
                                                              std::int32_t threads);

}  // namespace morvill
