// The P95/50 level per frequency and the result file "KESTOV.txt".
#pragma once

#include <cstdint>

#include "srs_set.h"
#include "textio.h"

namespace kestov {

// One-sided normal tolerance factor for 95 % coverage at 50 % confidence,
// for n >= 2 spectra.
double tolerance_factor(std::int32_t n);

// Mean plus tolerance factor times the sample standard deviation at every
// index below max_points, one result line each; needs at least two spectra.
void compute_p95_50(const SpectrumSet& set, std::int32_t distribution, textio::OutStream& result);

}  // namespace kestov
