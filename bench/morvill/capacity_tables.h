// The search benchmarks' tables at capacity, filled in memory: 39 decaying
// sines of 199999 samples, each at its own frequency.
#pragma once

#include <chrono>
#include <cmath>
#include <cstdint>

#include "history_set.h"

namespace morvill_bench {

constexpr std::int32_t histories_at_capacity = 39;
constexpr std::int32_t samples_at_capacity = 199999;

inline void fill_capacity_histories(morvill::HistorySet& histories) {
    histories.nfiles = histories_at_capacity;
    histories.nmax = samples_at_capacity - 1;
    for (std::int32_t i = 0; i < histories_at_capacity; ++i) {
        histories.samples[i] = samples_at_capacity;
        for (std::int32_t k = 0; k < samples_at_capacity; ++k)
            histories.amp[i][k] = std::exp(-k * 2e-5) * std::sin(k * (0.01 + 0.003 * i));
    }
}

using Clock = std::chrono::steady_clock;

inline double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace morvill_bench
