#include "history_list.h"

#include "file_list.h"
#include "readers.h"

namespace shock_srs {

StageEnd read_history_names(textio::OutStream& console, std::vector<std::string>& names) {
    textio::InStream list;
    if (!programs::open_list(console, list)) return StageEnd::failed;
    textio::print(console, " File: %s opened. \n", programs::list_file_name);
    programs::FileName name;
    for (;;) {
        const textio::ListName got = textio::read_list_name(list, name);
        // A name cut short by a read error is no name.
        if (got == textio::ListName::end || list.read_failed()) break;
        if (got == textio::ListName::too_long) {
            programs::report_name_too_long(console, static_cast<std::int32_t>(names.size() + 1));
            return StageEnd::failed;
        }
        names.emplace_back(name);
    }
    if (list.read_failed()) {
        textio::print(console, " Failed to read file: %s \n", programs::list_file_name);
        return StageEnd::failed;
    }
    if (names.empty()) {
        textio::print(console, "\n The list files.in names no time history. \n");
        return StageEnd::failed;
    }
    return StageEnd::go_on;
}

}  // namespace shock_srs
