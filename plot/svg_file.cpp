#include <cstdio>

#include "svg_plot.h"

namespace plot {

namespace {

// The one place that names the file a picture is written to before it is
// renamed into place.
std::string temporary_name_for(const char* file_name) { return std::string(file_name) + ".tmp"; }

[[noreturn]] void fail_to_write(textio::OutStream& console, const char* file_name) {
    textio::print(console, "\n Failed to write file: %s \n", file_name);
    textio::fail_exit();
}

}  // namespace

void write_svg_file(textio::OutStream& console, const char* file_name, const std::string& document) {
    const std::string partial = temporary_name_for(file_name);
    textio::OutStream file;
    if (!file.create(partial.c_str())) fail_to_write(console, file_name);
    file.write(document.data(), document.size());
    if (!file.close()) {
        std::remove(partial.c_str());
        fail_to_write(console, file_name);
    }
    if (!textio::replace_file(partial.c_str(), file_name)) fail_to_write(console, file_name);
}

}  // namespace plot
