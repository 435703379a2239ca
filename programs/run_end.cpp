#include "run_end.h"

#include <cstdlib>

#include "console.h"

namespace programs {

void fail_exit(KeyWait wait) {
    if (wait == KeyWait::not_yet && textio::key_waits_enabled() && textio::console_is_own())
        textio::hold_own_console();
    // exit(), not _exit(): the C library flushes the console and every file
    // still open, and closes them.
    std::exit(1);
}

}  // namespace programs
