// --strict, the batch user's way to make input that reads without a fault
// but not as meant fail the run: every diagnostic on standard error ends it
// at the program's next checkpoint, before any output file is written.
#pragma once

#include "run_end.h"

namespace programs {

// Under --strict, when the run has written a diagnostic: the failure that
// stops it before any output file is written.
Outcome strict_stop(bool strict);

}  // namespace programs
