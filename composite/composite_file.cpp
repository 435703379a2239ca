#include "composite_file.h"

#include <cstdio>

namespace morvill {

const char* const composite_file_name = "composite.out";

namespace {

const char* const partial_file_name = "composite.out.tmp";

textio::OutStream file;

[[noreturn]] void fail_to_write(textio::OutStream& console) {
    textio::print(console, "\n Failed to write file: %s \n", composite_file_name);
    textio::fail_exit();
}

}  // namespace

void write_composite_file(textio::OutStream& console, const double* comp, std::int32_t length,
                          double dt) {
    if (!file.create(partial_file_name)) fail_to_write(console);
    for (std::int32_t k = 0; k < length; ++k)
        textio::print(file, " %10.5e  %10.5e \n", k * dt, comp[k]);
    if (!file.close()) {
        std::remove(partial_file_name);
        fail_to_write(console);
    }
    if (!textio::replace_file(partial_file_name, composite_file_name)) fail_to_write(console);
}

}  // namespace morvill
