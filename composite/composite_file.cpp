#include "composite_file.h"

#include <algorithm>
#include <string>
#include <vector>

#include "output.h"
#include "parallel.h"


namespace morvill {

const char* const composite_file_name = "composite.out";

namespace {

const char* const line_format = " %10.5e  %10.5e \n";

// Lines formatted per part when the formatting is shared out.
constexpr std::int32_t lines_per_part = 8192;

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

bool write_composite_file(const double* comp, std::int32_t length, double dt,
                          std::int32_t threads) {
    textio::OutStream file;
    textio::TemporaryName partial;
    if (!textio::create_temporary_file(file, composite_file_name, partial)) return false;
    if (threads <= 1) {
        for (std::int32_t k = 0; k < length; ++k) textio::print(file, line_format, k * dt, comp[k]);
    } else {
        const std::int32_t parts = (length + lines_per_part - 1) / lines_per_part;
        std::vector<std::string> texts(parts);
        textio::for_each_item(threads, parts, [&](std::int32_t part, std::int32_t) {
            std::int32_t from = part * lines_per_part;
            append_lines(texts[part], comp, from, std::min(length, from + lines_per_part), dt);
        });
        for (const std::string& text : texts) file.write(text.data(), text.size());
    }
    return textio::commit_temporary_file(file, partial, composite_file_name);
}

}  // namespace morvill
