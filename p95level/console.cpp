#include "console.h"

namespace kestov {

textio::OutStream& console() {
    static textio::OutStream stream;
    if (!stream.is_open()) stream.open_console();
    return stream;
}

void fail_to_write(const char* file_name) {
    textio::print(console(), "\n Failed to write file: %s \n", file_name);
    textio::fail_exit();
}

}  // namespace kestov
