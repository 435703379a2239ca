// Tolerance factors computed for any coverage and confidence, for the levels
// that the table (95 % coverage, 50 % confidence, three decimals) does not
// give. Percentages as the user writes them: 95 means 95 %.
#pragma once

#include <cstdint>

namespace kestov {

// The standard normal quantile z of `percent` (50 gives 0).
double normal_quantile(double percent);

// The exact one-sided normal tolerance factor for n >= 2 values with the
// spread estimated from them: k = t'_C(n - 1, z_P * sqrt(n)) / sqrt(n), the
// C-quantile of the noncentral t. NaN when it cannot be computed.
double exact_tolerance_factor(std::int32_t n, double coverage_percent, double confidence_percent);

// The factor on a known standard deviation, for n >= 1 values whose mean is
// estimated: z_P + z_C / sqrt(n).
double known_sigma_factor(std::int32_t n, double coverage_percent, double confidence_percent);

}  // namespace kestov
