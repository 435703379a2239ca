// How a failed run ends.
#pragma once

namespace programs {

// Ends the process with exit status 1; output is flushed and open files are
// closed by the normal end of the process. A console window made for this
// process alone (Windows, started by a double-click) closes with it, so when
// the failure has not waited for a key already, "Press any key to exit."
// and a key wait come first there; a console that another program owns
// (cmd, PowerShell, a terminal) is never held.
enum class KeyWait { not_yet, done };
[[noreturn]] void fail_exit(KeyWait wait = KeyWait::not_yet);

}  // namespace programs
