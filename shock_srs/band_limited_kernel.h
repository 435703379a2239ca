// The interpolator that turns the record into fine samples of the
// band-limited signal it stands for, pre-emphasised so that the
// ramp-invariant filter, which sees the fine samples joined by straight
// lines, responds as to the band-limited signal itself.
#pragma once

#include <vector>

namespace srs::detail {

struct BandLimitedKernel {
    int factor = 0;      // fine samples per record sample
    int half_width = 0;  // record samples on each side of a fine sample
    // taps[phase * 2 half_width + i] weighs record sample n - half_width + 1 + i
    // for the fine sample at n + phase / factor.
    std::vector<double> taps;
};

// A Kaiser-windowed kernel whose spectrum is 1 / sinc^2(f / (factor fs)) up
// to fs / 2 and zero above, sinc^2 being the spectrum of the straight-line
// join of fine samples; each phase is scaled to pass a constant unchanged.
void make_band_limited_kernel(int factor, int half_width, double kaiser_beta,
                              BandLimitedKernel& kernel);

}  // namespace srs::detail
