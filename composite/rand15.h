// The search's pseudo-random generator: the same numbers on every machine.
#pragma once

#include <cstdint>

namespace morvill {

constexpr std::uint32_t rand15_start_state = 1;
constexpr std::int32_t rand15_max = 32767;

// state = state * 214013 + 2531011 (mod 2^32); the result is bits 16..30.
inline std::int32_t rand15(std::uint32_t& state) {
    state = state * 214013u + 2531011u;
    return static_cast<std::int32_t>((state >> 16) & 0x7FFFu);
}

}  // namespace morvill
