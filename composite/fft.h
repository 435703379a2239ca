// A complex fast Fourier transform of a power-of-two size, for the
// correlations that propose refinement steps. Its rounding differs between
// sizes and machines, so nothing is decided on its values alone.
#pragma once

#include <cstdint>
#include <vector>

namespace morvill {

struct Complex {
    double re;
    double im;
};

class Fft {
public:
    explicit Fft(std::int32_t size);  // a power of two, at least 1

    std::int32_t size() const { return size_; }

    // data[f] = sum over k of data[k] * exp(-2 pi i f k / size), in place.
    void forward(Complex* data) const;
    // The same with exp(+2 pi i f k / size), not divided by the size.
    void inverse(Complex* data) const;

private:
    void transform(Complex* data, bool inverse) const;

    std::int32_t size_;
    std::vector<Complex> twiddle_;         // exp(-2 pi i k / size), k < size / 2
    std::vector<std::int32_t> reversed_;   // bit-reversed index of each position
};

}  // namespace morvill
