#include "textio.h"

namespace textio {

const char* const list_file_name = "files.in";

bool open_list(OutStream& console, InStream& list) {
    if (list.open_file(list_file_name)) return true;
    print(console, " Failed to open file: %s \n", list_file_name);
    return false;
}

NameList read_list_names(InStream& list, FileName* names, std::int32_t capacity) {
    NameList got;
    while (got.count < capacity) {
        ListName name = read_list_name(list, names[got.count]);
        if (name == ListName::end) break;
        if (name == ListName::too_long) {
            got.too_long_at = got.count + 1;
            break;
        }
        ++got.count;
    }
    return got;
}

void report_cannot_open(OutStream& console, const char* name) {
    print(console, "  Failed to open file: %s \n", name);
    print(console, "\n\n  Press any key to exit. \n");
    wait_for_key();
}

void report_name_too_long(OutStream& console, std::int32_t position) {
    print(console, "  Name %ld in files.in is too long: at most %ld characters are allowed. \n",
          position, max_name_length);
}

}  // namespace textio
