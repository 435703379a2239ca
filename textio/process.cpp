#include "textio.h"

#include <cstdlib>

#ifdef _WIN32
#include <string>
#include <windows.h>
#endif

namespace textio {

void fail_exit(KeyWait wait) {
    if (wait == KeyWait::not_yet && key_waits_enabled() && console_is_own()) hold_own_console();
    // exit(), not _exit(): the C library flushes the console and every file
    // still open, and closes them.
    std::exit(1);
}

bool replace_file(const char* source, const char* target) {
#ifdef _WIN32
    // rename() refuses an existing target on Windows.
    bool ok = MoveFileExA(source, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
    bool ok = std::rename(source, target) == 0;
#endif
    if (!ok) std::remove(source);
    return ok;
}

}  // namespace textio
