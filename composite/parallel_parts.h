// Runs parts 0 .. parts-1 of a job on up to `threads` threads. Each part
// writes only its own results, so they are the same for every count.
#pragma once

#include <cstdint>
#include <functional>

namespace morvill {

void run_parts(std::int32_t threads, std::int32_t parts,
               const std::function<void(std::int32_t part, std::int32_t worker)>& job);

}  // namespace morvill
