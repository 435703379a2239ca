#include "srs_engine.h"

#include <cmath>

namespace srs {

std::vector<double> srs_grid(double fmin, double fmax, std::int32_t per_octave) {
    std::vector<double> grid;
    const double top = fmax * (1.0 + 1e-9);
    for (std::int32_t k = 0;; ++k) {
        double f = fmin * std::pow(2.0, static_cast<double>(k) / per_octave);
        if (!(f <= top)) break;
        grid.push_back(f);
    }
    return grid;
}

void compute_srs(const double* x, std::size_t samples, double dt, const std::vector<double>& grid,
                 const SrsSettings& settings, SrsWorkspace&, double* out) {
    const double pi = 3.14159265358979323846;
    for (std::size_t g = 0; g < grid.size(); ++g) {
        const double wn = 2.0 * pi * grid[g];
        const double zeta = 1.0 / (2.0 * settings.q);
        const double wd = wn * std::sqrt(1.0 - zeta * zeta);
        const double e = std::exp(-zeta * wn * dt);
        const double k = wd * dt;
        const double c = e * std::cos(k);
        const double sp = e * std::sin(k) / k;
        const double b0 = 1.0 - sp, b1 = 2.0 * (sp - c), b2 = e * e - sp;
        const double a1 = 2.0 * c, a2 = -e * e;
        double y1 = 0, y2 = 0, x1 = 0, x2 = 0, hi = 0, lo = 0;
        const std::size_t tail = static_cast<std::size_t>(std::ceil(settings.q / (grid[g] * dt))) + 2;
        for (std::size_t n = 0; n < samples + tail; ++n) {
            const double xn = n < samples ? x[n] : 0.0;
            const double y = b0 * xn + b1 * x1 + b2 * x2 + a1 * y1 + a2 * y2;
            x2 = x1; x1 = xn; y2 = y1; y1 = y;
            if (y > hi) hi = y;
            if (y < lo) lo = y;
        }
        switch (settings.kind) {
        case SrsKind::positive: out[g] = hi; break;
        case SrsKind::negative: out[g] = -lo; break;
        default: out[g] = std::fmax(hi, -lo); break;
        }
    }
}

}  // namespace srs
