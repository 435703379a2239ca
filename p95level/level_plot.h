// "KESTOV.svg": the P95/50 level over the input spectra, on log-log axes.
#pragma once

#include <cstdint>

#include "file_list.h"
#include "level_method.h"
#include "run_end.h"
#include "p95_statistics.h"
#include "srs_set.h"

namespace kestov {

// Draws the level, the mean level and every spectrum's points in the common
// band (each as a line and named, or, for many spectra, as the band between
// their smallest and largest values), and writes the picture in one step.
// `names` are the spectra's names in list order. A picture that cannot be
// written is a failure.
programs::Outcome write_level_plot(const programs::FileName* names, const SpectrumSet& set,
                                   std::int32_t distribution, const LevelMethod& method,
                                   const P95Levels& levels);

}  // namespace kestov
