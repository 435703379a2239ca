#include "srs_engine.h"

#include <algorithm>
#include <cmath>

#include "band_limited_kernel.h"
#include "free_decay.h"
#include "ramp_step.h"

namespace srs {

namespace {

const double pi = 3.14159265358979323846;

// Fine samples per cycle of the natural frequency that the accurate mode
// asks for: at 32 the parabola through three samples reads a sine's peak
// within 3.5e-5.
const double fine_samples_per_cycle = 32.0;
// Interpolation factors are powers of two up to this; past it (natural
// frequencies above about 8 times the sample rate) the peak is read from
// fewer fine samples per cycle.
const int largest_factor = 256;
const int smallest_factor = 4;
// Record samples on each side of a fine sample, and the Kaiser window's beta.
const int kernel_half_width = 24;
const double kernel_beta = 9.0;
// Fine samples per block: the block and the kernel stay in cache.
const std::size_t block_fine_samples = 8192;

using detail::PeakSign;
using detail::RampStep;

PeakSign peak_sign(SrsKind kind)
{
    switch (kind) {
    case SrsKind::positive: return PeakSign::upward;
    case SrsKind::negative: return PeakSign::downward;
    case SrsKind::maximax:
    case SrsKind::pseudo_velocity: break;
    }
    return PeakSign::magnitude;
}

// One natural frequency's oscillator as it runs through the record.
struct Oscillator {
    RampStep step;
    double two_zeta;
    double zs, vs;  // state, see ramp_step.h
    double u0;      // base acceleration at the last sample
    double before, last;  // the tracked value at the two last samples
    double peak;
    double threshold;  // a local maximum above it is refined
    double threshold_ratio;
};

Oscillator start_oscillator(double theta, double zeta, double samples_per_cycle, bool refine)
{
    Oscillator o{};
    o.step = detail::ramp_step(theta, zeta);
    o.two_zeta = 2.0 * zeta;
    // A half-cycle sampled at samples_per_cycle reads at most 1 - cos(pi / P)
    // low; a local maximum below the peak by three times that can hold no
    // higher peak.
    if (refine) {
        const double margin = 3.0 * (1.0 - std::cos(pi / samples_per_cycle));
        o.threshold_ratio = margin < 1.0 ? 1.0 - margin : 0.0;
    } else {
        o.threshold_ratio = HUGE_VAL;
    }
    o.threshold = refine ? 0.0 : HUGE_VAL;
    return o;
}

template <SrsKind kind>
inline double tracked_value(double zs, double vs, double two_zeta)
{
    if constexpr (kind == SrsKind::pseudo_velocity) {
        return std::fabs(zs);
    } else {
        const double acceleration = -(two_zeta * vs + zs);
        if constexpr (kind == SrsKind::positive) return acceleration;
        if constexpr (kind == SrsKind::negative) return -acceleration;
        return std::fabs(acceleration);
    }
}

// The oscillator through count base-acceleration samples. A local maximum
// of the tracked value near the peak is refined with the parabola through it
// and its neighbours.
template <SrsKind kind>
void run_oscillator(Oscillator& o, const double* input, std::size_t count)
{
    const RampStep s = o.step;
    double zs = o.zs;
    double vs = o.vs;
    double u0 = o.u0;
    double before = o.before;
    double last = o.last;
    double peak = o.peak;
    double threshold = o.threshold;
    for (std::size_t m = 0; m < count; ++m) {
        const double u1 = input[m];
        const double next_zs = s.p11 * zs + s.p12 * vs + s.g0z * u0 + s.g1z * u1;
        const double next_vs = s.p21 * zs + s.p22 * vs + s.g0v * u0 + s.g1v * u1;
        zs = next_zs;
        vs = next_vs;
        u0 = u1;
        const double value = tracked_value<kind>(zs, vs, o.two_zeta);
        if (value > peak) {
            peak = value;
            threshold = peak * o.threshold_ratio;
        }
        if (last > threshold && last >= before && last >= value) {
            const double curvature = 2.0 * last - before - value;
            if (curvature > 0.0) {
                const double slope = value - before;
                const double vertex = last + slope * slope / (8.0 * curvature);
                if (vertex > peak) {
                    peak = vertex;
                    threshold = peak * o.threshold_ratio;
                }
            }
        }
        before = last;
        last = value;
    }
    o.zs = zs;
    o.vs = vs;
    o.u0 = u0;
    o.before = before;
    o.last = last;
    o.peak = peak;
    o.threshold = threshold;
}

void run_oscillator(SrsKind kind, Oscillator& o, const double* input, std::size_t count)
{
    switch (kind) {
    case SrsKind::maximax: run_oscillator<SrsKind::maximax>(o, input, count); return;
    case SrsKind::positive: run_oscillator<SrsKind::positive>(o, input, count); return;
    case SrsKind::negative: run_oscillator<SrsKind::negative>(o, input, count); return;
    case SrsKind::pseudo_velocity: run_oscillator<SrsKind::pseudo_velocity>(o, input, count); return;
    }
}

// The base acceleration is zero from the oscillator's last state on: the
// peak including the free decay, in the units of the spectrum.
double finish(const Oscillator& o, double zeta, double theta, bool sampled, SrsKind kind,
              double omega)
{
    if (!std::isfinite(o.zs) || !std::isfinite(o.vs) || std::isnan(o.peak)) return std::nan("");
    double q0;
    double q1;
    if (kind == SrsKind::pseudo_velocity) {
        q0 = o.zs;
        q1 = o.vs;
    } else {
        // the absolute acceleration and its derivative with the base at rest
        q0 = -(o.two_zeta * o.vs + o.zs);
        q1 = -(o.two_zeta * q0 + o.vs);
    }
    const PeakSign sign = peak_sign(kind);
    const double peak = sampled ? detail::sampled_decay_peak(q0, q1, zeta, theta, sign, o.peak)
                                : detail::continuous_decay_peak(q0, q1, zeta, sign, o.peak);
    if (kind == SrsKind::pseudo_velocity) return peak / omega;
    return peak;
}

int interpolation_factor(double samples_per_cycle)
{
    int factor = smallest_factor;
    while (factor < largest_factor && factor * samples_per_cycle < fine_samples_per_cycle) {
        factor *= 2;
    }
    return factor;
}

int factor_index(int factor)
{
    int index = 0;
    while ((1 << index) < factor) ++index;
    return index;
}

}  // namespace

struct SrsWorkspace::Buffers {
    std::vector<detail::BandLimitedKernel> kernels;  // by log2 of the factor
    std::vector<double> window;
    std::vector<double> fine;
    std::vector<Oscillator> oscillators;
    std::vector<std::size_t> members;

    const detail::BandLimitedKernel& kernel(int factor)
    {
        const auto index = static_cast<std::size_t>(factor_index(factor));
        if (kernels.size() <= index) kernels.resize(index + 1);
        if (kernels[index].factor != factor) {
            detail::make_band_limited_kernel(factor, kernel_half_width, kernel_beta, kernels[index]);
        }
        return kernels[index];
    }
};

SrsWorkspace::SrsWorkspace() : buffers_(std::make_unique<Buffers>()) {}
SrsWorkspace::~SrsWorkspace() = default;
SrsWorkspace::SrsWorkspace(SrsWorkspace&&) noexcept = default;
SrsWorkspace& SrsWorkspace::operator=(SrsWorkspace&&) noexcept = default;

namespace {

void plain_srs(const double* amplitude, std::size_t samples, double dt, const std::vector<double>& grid,
               std::size_t first, std::size_t last, const SrsSettings& settings, double* out)
{
    const double zeta = 0.5 / settings.q;
    for (std::size_t k = first; k < last; ++k) {
        const double omega = 2.0 * pi * grid[k];
        const double theta = omega * dt;
        Oscillator o = start_oscillator(theta, zeta, 0.0, false);
        run_oscillator(settings.kind, o, amplitude, samples);
        // the first sample past the record, where it goes on with zeros
        const double zero = 0.0;
        run_oscillator(settings.kind, o, &zero, 1);
        out[k] = finish(o, zeta, theta, true, settings.kind, omega);
    }
}

// Fine samples at n + phase / factor for n in [n0, n0 + count), from the
// record taken as zero outside its samples.
void interpolate_block(const double* amplitude, std::size_t samples, long n0, std::size_t count,
                       const detail::BandLimitedKernel& kernel, std::vector<double>& window,
                       double* fine)
{
    const long half = kernel.half_width;
    const std::size_t width = 2 * static_cast<std::size_t>(half);
    const std::size_t span = count + width;
    window.resize(std::max(window.size(), span));
    const long start = n0 - half + 1;
    for (std::size_t i = 0; i < span; ++i) {
        const long index = start + static_cast<long>(i);
        window[i] = (index >= 0 && index < static_cast<long>(samples))
                        ? amplitude[static_cast<std::size_t>(index)] : 0.0;
    }
    const auto factor = static_cast<std::size_t>(kernel.factor);
    // Eight fine samples of one phase at a time, each summed in tap order:
    // the lanes are independent, so they may run side by side.
    constexpr std::size_t lanes = 8;
    for (std::size_t phase = 0; phase < factor; ++phase) {
        const double* taps = kernel.taps.data() + phase * width;
        std::size_t j = 0;
        for (; j + lanes <= count; j += lanes) {
            double sum[lanes] = {};
            for (std::size_t i = 0; i < width; ++i) {
                const double tap = taps[i];
                const double* w = window.data() + j + i;
                for (std::size_t lane = 0; lane < lanes; ++lane) sum[lane] += tap * w[lane];
            }
            for (std::size_t lane = 0; lane < lanes; ++lane) fine[(j + lane) * factor + phase] = sum[lane];
        }
        for (; j < count; ++j) {
            double sum = 0.0;
            for (std::size_t i = 0; i < width; ++i) sum += taps[i] * window[j + i];
            fine[j * factor + phase] = sum;
        }
    }
}

void accurate_group(const double* amplitude, std::size_t samples, double dt, const std::vector<double>& grid,
                    int factor, const SrsSettings& settings, SrsWorkspace::Buffers& buffers, double* out)
{
    const double zeta = 0.5 / settings.q;
    const detail::BandLimitedKernel& kernel = buffers.kernel(factor);
    const double fine_dt = dt / factor;
    buffers.oscillators.clear();
    for (std::size_t k : buffers.members) {
        const double theta = 2.0 * pi * grid[k] * fine_dt;
        buffers.oscillators.push_back(start_oscillator(theta, zeta, 2.0 * pi / theta, true));
    }
    // The band-limited signal is nonzero from -half_width to
    // samples - 1 + half_width record steps; the fine samples run over it.
    const long half = kernel.half_width;
    const long end = static_cast<long>(samples) - 1 + half;
    const std::size_t block = std::max<std::size_t>(8, block_fine_samples / static_cast<std::size_t>(factor));
    buffers.fine.resize(std::max(buffers.fine.size(), block * static_cast<std::size_t>(factor)));
    for (long n0 = -half; n0 < end; n0 += static_cast<long>(block)) {
        const std::size_t count = static_cast<std::size_t>(std::min<long>(static_cast<long>(block), end - n0));
        interpolate_block(amplitude, samples, n0, count, kernel, buffers.window, buffers.fine.data());
        for (Oscillator& o : buffers.oscillators) {
            run_oscillator(settings.kind, o, buffers.fine.data(), count * static_cast<std::size_t>(factor));
        }
    }
    const double zero = 0.0;
    for (std::size_t i = 0; i < buffers.members.size(); ++i) {
        Oscillator& o = buffers.oscillators[i];
        run_oscillator(settings.kind, o, &zero, 1);
        const std::size_t k = buffers.members[i];
        const double omega = 2.0 * pi * grid[k];
        out[k] = finish(o, zeta, omega * fine_dt, false, settings.kind, omega);
    }
}

}  // namespace

void compute_srs_range(const double* amplitude, std::size_t samples, double dt,
                       const std::vector<double>& grid, std::size_t first, std::size_t last,
                       const SrsSettings& settings, SrsWorkspace& workspace, double* out)
{
    last = std::min(last, grid.size());
    if (first >= last) return;
    if (samples == 0) {
        for (std::size_t k = first; k < last; ++k) out[k] = 0.0;
        return;
    }
    if (settings.plain) {
        plain_srs(amplitude, samples, dt, grid, first, last, settings, out);
        return;
    }
    SrsWorkspace::Buffers& buffers = workspace.buffers();
    // Every frequency that needs one factor shares the fine samples.
    for (int factor = 1; factor <= largest_factor; factor *= 2) {
        buffers.members.clear();
        for (std::size_t k = first; k < last; ++k) {
            if (interpolation_factor(1.0 / (grid[k] * dt)) == factor) buffers.members.push_back(k);
        }
        if (!buffers.members.empty()) accurate_group(amplitude, samples, dt, grid, factor, settings, buffers, out);
    }
}

void compute_srs(const double* amplitude, std::size_t samples, double dt, const std::vector<double>& grid,
                 const SrsSettings& settings, SrsWorkspace& workspace, double* out)
{
    compute_srs_range(amplitude, samples, dt, grid, 0, grid.size(), settings, workspace, out);
}

}  // namespace srs
