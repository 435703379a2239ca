#include "file_names.h"

#include "output.h"
#include "run_end.h"

namespace kestov {

void fail_to_write(textio::OutStream& console, const char* file_name) {
    textio::print(console, "\n Failed to write file: %s \n", file_name);
    programs::fail_exit();
}

}  // namespace kestov
