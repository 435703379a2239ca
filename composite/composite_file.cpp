#include "composite_file.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "parallel_parts.h"

namespace morvill {

const char* const composite_file_name = "composite.out";

namespace {

const char* const partial_file_name = "composite.out.tmp";
const char* const line_format = " %10.5e  %10.5e \n";

// Lines formatted per part when the formatting is shared out.
constexpr std::int32_t lines_per_part = 8192;

textio::OutStream file;

[[noreturn]] void fail_to_write(textio::OutStream& console) {
    textio::print(console, "\n Failed to write file: %s \n", composite_file_name);
    textio::fail_exit();
}

void close_and_replace(textio::OutStream& console) {
    if (!file.close()) {
        std::remove(partial_file_name);
        fail_to_write(console);
    }
    if (!textio::replace_file(partial_file_name, composite_file_name)) fail_to_write(console);
}

void append_lines(std::string& text, const double* comp, std::int32_t from, std::int32_t to,
                  double dt) {
    char line[80];
    for (std::int32_t k = from; k < to; ++k) {
        const textio::FormatArg args[] = {k * dt, comp[k]};
        std::size_t needed = textio::format_to(line, sizeof line, line_format, args, 2);
        if (needed < sizeof line)
            text.append(line, needed);
        else
            text += textio::format(line_format, k * dt, comp[k]);
    }
}

}  // namespace

void write_composite_file(textio::OutStream& console, const double* comp, std::int32_t length,
                          double dt) {
    if (!file.create(partial_file_name)) fail_to_write(console);
    for (std::int32_t k = 0; k < length; ++k) textio::print(file, line_format, k * dt, comp[k]);
    close_and_replace(console);
}

void write_composite_file(textio::OutStream& console, const double* comp, std::int32_t length,
                          double dt, std::int32_t threads) {
    if (!file.create(partial_file_name)) fail_to_write(console);
    const std::int32_t parts = (length + lines_per_part - 1) / lines_per_part;
    std::vector<std::string> texts(parts);
    run_parts(threads, parts, [&](std::int32_t part, std::int32_t) {
        std::int32_t from = part * lines_per_part;
        append_lines(texts[part], comp, from, std::min(length, from + lines_per_part), dt);
    });
    for (const std::string& text : texts) file.write(text.data(), text.size());
    close_and_replace(console);
}

}  // namespace morvill
