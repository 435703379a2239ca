// The best composite so far, in "composite.out".
#pragma once

#include <cstdint>

#include "textio.h"

namespace morvill {

extern const char* const composite_file_name;

// Writes comp[0 .. length) with times k * dt to a temporary file beside
// "composite.out" and puts it in its place in one step, so the file always
// holds a whole composite, also after an interrupted run; false when it
// cannot be written.
bool write_composite_file(const double* comp, std::int32_t length, double dt);

// The message of a composite that could not be written; ends the run.
[[noreturn]] void fail_composite_write(textio::OutStream& console);

}  // namespace morvill
