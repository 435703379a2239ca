#include "fft.h"

#include <cmath>
#include <utility>

namespace morvill {

namespace {

constexpr double two_pi = 6.28318530717958647692;

}  // namespace

Fft::Fft(std::int32_t size) : size_(size), twiddle_(size / 2), reversed_(size) {
    // Each twiddle straight from the angle: a recurrence would let the
    // rounding of one feed the next.
    for (std::int32_t k = 0; k < size / 2; ++k) {
        double angle = two_pi * k / size;
        twiddle_[k] = {std::cos(angle), -std::sin(angle)};
    }
    std::int32_t bits = 0;
    while ((std::int32_t{1} << bits) < size) ++bits;
    for (std::int32_t k = 0; k < size; ++k) {
        std::int32_t r = 0;
        for (std::int32_t b = 0; b < bits; ++b)
            if (k & (std::int32_t{1} << b)) r |= std::int32_t{1} << (bits - 1 - b);
        reversed_[k] = r;
    }
}

void Fft::forward(Complex* data) const { transform(data, false); }

void Fft::inverse(Complex* data) const { transform(data, true); }

// Iterative radix 2, decimation in time: the inputs in bit-reversed order,
// then butterflies of span 1, 2, 4, ... up to half the size.
void Fft::transform(Complex* data, bool inverse) const {
    for (std::int32_t k = 0; k < size_; ++k)
        if (k < reversed_[k]) std::swap(data[k], data[reversed_[k]]);
    const double conjugate = inverse ? -1.0 : 1.0;
    for (std::int32_t half = 1; half < size_; half *= 2) {
        const std::int32_t stride = size_ / (2 * half);
        for (std::int32_t start = 0; start < size_; start += 2 * half) {
            Complex* low = data + start;
            Complex* high = low + half;
            for (std::int32_t j = 0; j < half; ++j) {
                const Complex w = twiddle_[j * stride];
                const double w_im = conjugate * w.im;
                const double t_re = w.re * high[j].re - w_im * high[j].im;
                const double t_im = w.re * high[j].im + w_im * high[j].re;
                high[j] = {low[j].re - t_re, low[j].im - t_im};
                low[j] = {low[j].re + t_re, low[j].im + t_im};
            }
        }
    }
}

}  // namespace morvill
