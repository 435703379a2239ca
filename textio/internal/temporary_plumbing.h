// Between the output stream and the temporary file, for textio's own
// sources only: how a write learns that the process is being ended.
#pragma once

#include <cstdio>

namespace textio::internal {

// Windows: a console event asked the process to end; a temporary file being
// written is given up (abandon_temporary_file) instead of finished. Always
// false elsewhere, where a signal handler removes the file itself.
bool interrupt_requested();
// Closes and removes the temporary file of clean-up slot `slot`; on Windows
// it then waits for the console handler to end the process.
void abandon_temporary_file(std::FILE* file, int slot);

}  // namespace textio::internal
