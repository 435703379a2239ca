// Four oscillators on the same base, one per lane of a vector: the hot loop
// of the spectrum. Each lane's operations are those of one oscillator alone,
// in the same order, so a value does not depend on its neighbours.
#pragma once

#include <cstddef>

#include "ramp_step.h"
#include "srs_engine.h"

namespace srs::detail {

constexpr int bank_lanes = 8;

struct OscillatorBank {
    // the step of each lane, see ramp_step.h
    double p11[bank_lanes], p12[bank_lanes], p21[bank_lanes], p22[bank_lanes];
    double g0z[bank_lanes], g1z[bank_lanes], g0v[bank_lanes], g1v[bank_lanes];
    double two_zeta[bank_lanes];
    // A local maximum of the tracked value above peak * threshold_ratio is
    // refined with the parabola through it and its two neighbours; an
    // infinite ratio refines none.
    double threshold_ratio[bank_lanes];
    // the state, see ramp_step.h, and the tracked value at the last two
    // samples and its peak so far
    double zs[bank_lanes], vs[bank_lanes];
    double before[bank_lanes], last[bank_lanes], peak[bank_lanes];
    double u0;  // the base acceleration at the last sample
};

// Lane `lane` at rest on a base at rest.
void start_lane(OscillatorBank& bank, int lane, const RampStep& step, double zeta,
                double threshold_ratio);

// Every lane through count base-acceleration samples. The tracked value is
// the absolute acceleration -(2 zeta vs + zs) (its size, itself or its
// negative for maximax, positive, negative) or |zs| for pseudo-velocity.
void run_bank(SrsKind kind, OscillatorBank& bank, const double* input, std::size_t count);

}  // namespace srs::detail
