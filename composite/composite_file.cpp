#include "composite_file.h"

namespace morvill {

const char* const composite_file_name = "composite.out";

namespace {

textio::OutStream file;

}  // namespace

bool write_composite_file(const double* comp, std::int32_t length, double dt) {
    textio::TemporaryName partial;
    if (!textio::create_temporary_file(file, composite_file_name, partial)) return false;
    for (std::int32_t k = 0; k < length; ++k)
        textio::print(file, " %10.5e  %10.5e \n", k * dt, comp[k]);
    return textio::commit_temporary_file(file, partial, composite_file_name);
}

void fail_composite_write(textio::OutStream& console) {
    textio::print(console, "\n Failed to write file: %s \n", composite_file_name);
    textio::fail_exit();
}

}  // namespace morvill
