#include "p95_statistics.h"

#include <cmath>
#include <vector>

#include "output.h"

namespace kestov {

namespace {

// Factors for n = 2 ... 45, as tabulated to three decimals (plateaus
// included); every larger n uses the normal distribution's 95th percentile.
constexpr double factor_table[] = {
    2.339, 1.939, 1.830, 1.779, 1.750, 1.732, 1.719, 1.709, 1.702, 1.696, 1.691,
    1.687, 1.684, 1.681, 1.678, 1.676, 1.674, 1.673, 1.671, 1.670, 1.669, 1.668,
    1.667, 1.666, 1.665, 1.664, 1.663, 1.662, 1.662, 1.662, 1.661, 1.661, 1.660,
    1.659, 1.659, 1.659, 1.659, 1.659, 1.658, 1.658, 1.657, 1.657, 1.656, 1.656,
};
constexpr std::int32_t first_tabled_n = 2;
constexpr std::int32_t last_tabled_n = 45;
constexpr double large_sample_factor = 1.64485;
static_assert(sizeof factor_table / sizeof factor_table[0] == last_tabled_n - first_tabled_n + 1);

}  // namespace

double tolerance_factor(std::int32_t n) {
    if (n > last_tabled_n) return large_sample_factor;
    return factor_table[n - first_tabled_n];
}

P95Levels compute_p95_50(const SpectrumSet& set, std::int32_t distribution,
                         const LevelMethod& method) {
    const std::int32_t files = set.nfiles;
    const std::int32_t points = set.max_points;
    const bool lognormal = distribution == lognormal_distribution;
    const double ktol = method.factor;

    P95Levels levels;
    levels.ktol = ktol;
    std::vector<double> sum(points, 0.0);
    std::vector<double>& mean = levels.mean;
    std::vector<double> sumsq(points, 0.0);
    mean.resize(points);
    levels.level.resize(points);

    // Row by row, so every index still adds its spectra in list order.
    for (std::int32_t s = 0; s < files; ++s) {
        const double* amp = set.amp[s];
        for (std::int32_t p = 0; p < points; ++p) sum[p] = sum[p] + amp[p];
    }
    for (std::int32_t p = 0; p < points; ++p) mean[p] = sum[p] / files;
    for (std::int32_t s = 0; s < files; ++s) {
        const double* amp = set.amp[s];
        for (std::int32_t p = 0; p < points; ++p) {
            const double deviation = amp[p] - mean[p];
            sumsq[p] = sumsq[p] + deviation * deviation;
        }
    }
    for (std::int32_t p = 0; p < points; ++p) {
        const double spread =
            method.sigma_known ? method.sigma_log : std::sqrt(sumsq[p] / (files - 1));
        double level = mean[p] + ktol * spread;
        if (lognormal) level = std::pow(10.0, level);
        levels.level[p] = level;
    }
    return levels;
}

void write_p95_50(textio::OutStream& console, const SpectrumSet& set, const LevelMethod& method,
                  const P95Levels& levels, textio::OutStream& result, std::int32_t digits) {
    textio::print(console, "\n\n  %ld files \n", set.nfiles);
    textio::print(console, "\n\n  ktol = %5.4g \n", method.factor);
    if (method.named) textio::print(console, "\n  %s \n", method.description.c_str());

    // " %12.4g %12.4g \n" for 4 digits.
    char line_format[32];
    const textio::FormatArg layout[] = {digits + 8, digits, digits + 8, digits};
    textio::format_to(line_format, sizeof line_format, " %%%ld.%ldg %%%ld.%ldg \n", layout, 4);

    for (std::int32_t p = 0; p < set.max_points; ++p)
        textio::print(result, line_format, set.freq[0][p], levels.level[p]);
}

}  // namespace kestov
