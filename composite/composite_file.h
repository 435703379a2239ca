// The best composite so far, in "composite.out".
#pragma once

#include <cstdint>

#include "textio.h"

namespace morvill {

extern const char* const composite_file_name;

// Writes comp[0 .. length) with times k * dt to a temporary file beside
// "composite.out" and puts it in its place in one step, so the file always
// holds a whole composite, also after an interrupted run. Ends the run with
// a message naming the file when it cannot be written.
void write_composite_file(textio::OutStream& console, const double* comp, std::int32_t length,
                          double dt);

// The same file, its lines formatted a block at a time on up to `threads`
// threads and written in order.
void write_composite_file(textio::OutStream& console, const double* comp, std::int32_t length,
                          double dt, std::int32_t threads);

}  // namespace morvill
