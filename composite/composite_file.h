// The best composite so far, in "composite.out".
#pragma once

#include <cstdint>

namespace morvill {

extern const char* const composite_file_name;

// Writes comp[0 .. length) with times k * dt to a temporary file beside
// "composite.out" and puts it in its place in one step, so the file always
// holds a whole composite, also after an interrupted run; false when it
// cannot be written. With more than one thread the lines are formatted a
// block at a time on up to `threads` threads and written in order.
bool write_composite_file(const double* comp, std::int32_t length, double dt,
                          std::int32_t threads = 1);

}  // namespace morvill
