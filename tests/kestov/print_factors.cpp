// Prints KESTOV's tolerance factors for the cases named on standard input,
// one "n P C" per line, for factor_test.py to compare with its references:
// per line n, P, C, the table's factor, the exact factor and the known-sigma
// factor, with 17 significant digits.
#include <cstdint>
#include <cstdio>

#include "exact_factor.h"
#include "p95_statistics.h"
#include "output.h"

int main() {
    long n = 0;
    double coverage = 0.0;
    double confidence = 0.0;
    textio::OutStream out;
    out.open_console();
    while (std::scanf("%ld %lf %lf", &n, &coverage, &confidence) == 3) {
        const std::int32_t spectra = static_cast<std::int32_t>(n);
        textio::print(out, "%ld %.17g %.17g %.17g %.17g %.17g\n", spectra, coverage, confidence,
                      kestov::tolerance_factor(spectra),
                      kestov::exact_tolerance_factor(spectra, coverage, confidence),
                      kestov::known_sigma_factor(spectra, coverage, confidence));
    }
    return 0;
}
