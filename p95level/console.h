// The console stream every KESTOV message goes through.
#pragma once

#include "textio.h"

namespace kestov {

textio::OutStream& console();

// An output file that could not be written whole (a full disk):
// " Failed to write file: NAME ", then exit status 1, as morvill does.
[[noreturn]] void fail_to_write(const char* file_name);

}  // namespace kestov
