#include "svg_plot.h"

#include "output.h"
#include "run_end.h"

namespace plot {

namespace {

[[noreturn]] void fail_to_write(textio::OutStream& console, const char* file_name) {
    textio::print(console, "\n Failed to write file: %s \n", file_name);
    programs::fail_exit();
}

}  // namespace

void write_svg_file(textio::OutStream& console, const char* file_name, const std::string& document) {
    textio::OutStream file;
    textio::TemporaryName partial;
    if (!textio::create_temporary_file(file, file_name, partial)) fail_to_write(console, file_name);
    file.write(document.data(), document.size());
    if (!textio::commit_temporary_file(file, partial, file_name)) fail_to_write(console, file_name);
}

}  // namespace plot
