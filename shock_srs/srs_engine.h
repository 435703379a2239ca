// Placeholder of the SRS engine until its branch lands: the interface it
// keeps, with the plain ramp-invariant filter behind it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace srs {

enum class SrsKind { maximax, positive, negative, pseudo_velocity };

struct SrsSettings {
    double q = 10.0;
    SrsKind kind = SrsKind::maximax;
    bool plain = false;
};

std::vector<double> srs_grid(double fmin, double fmax, std::int32_t per_octave);

class SrsWorkspace {
public:
    std::vector<double> scratch;
};

void compute_srs(const double* amplitude, std::size_t samples, double dt,
                 const std::vector<double>& grid, const SrsSettings& settings,
                 SrsWorkspace& workspace, double* out);

}  // namespace srs
