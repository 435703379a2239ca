// The messages of an input that ended at a read error, not at its end.
#include "textio.h"

namespace textio {

void fail_to_read_list(OutStream& console, const char* list_name) {
    print(console, " Failed to read file: %s \n", list_name);
    fail_exit();
}

void fail_to_read_file(OutStream& console, const char* file_name) {
    print(console, "  Failed to read file: %s \n", file_name);
    print(console, "\n\n  Press any key to exit. \n");
    wait_for_key();
    fail_exit(KeyWait::done);
}

}  // namespace textio
