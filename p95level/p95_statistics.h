// The P95/50 level per frequency and the result file "KESTOV.txt".
#pragma once

#include <cstdint>
#include <vector>

#include "level_method.h"
#include "output.h"
#include "srs_set.h"

namespace kestov {

// One-sided normal tolerance factor for 95 % coverage at 50 % confidence,
// for n >= 2 spectra.
double tolerance_factor(std::int32_t n);

// What the result file holds, kept for the stages after it: per index, the
// mean (of the log10 amplitudes under the lognormal model) and the level.
struct P95Levels {
    double ktol = 0.0;
    std::vector<double> mean;
    std::vector<double> level;
};

// The significant digits of both result columns by default: " %12.4g %12.4g ".
constexpr std::int32_t default_result_digits = 4;

// Mean plus the method's factor times the spread (the sample standard
// deviation, or the known sigma) at every index below max_points; an
// estimated spread needs at least two spectra. Writes nothing, so the levels
// can be judged before any file is written.
P95Levels compute_p95_50(const SpectrumSet& set, std::int32_t distribution,
                         const LevelMethod& method);

// The number of spectra and the factor on the console, then one result line
// per level. Each column has `digits` significant digits in a field 8 wider,
// so a negative exponent form (-1.234e+005 for 4) still has a blank before it.
void write_p95_50(textio::OutStream& console, const SpectrumSet& set, const LevelMethod& method,
                  const P95Levels& levels, textio::OutStream& result,
                  std::int32_t digits = default_result_digits);

}  // namespace kestov
