#include "srs_options.h"

#include <limits>

#include "option_values.h"

namespace shock_srs {

namespace {

constexpr double largest_number = std::numeric_limits<double>::max();

// The kinds as --type names them, in the order of srs::SrsKind.
constexpr const char* kind_words[] = {"maximax", "positive", "negative", "pseudo-velocity",
                                      nullptr};

constexpr programs::NumberRange q_range = {lowest_q, largest_number, true};
constexpr programs::NumberRange frequency_range = {0.0, largest_number, true};
constexpr programs::NumberRange per_octave_range = {1.0, most_per_octave};

// DIR/files.in is written: a DIR that is the current folder would put it in
// place of the list that names the histories. Told by its words alone
// ("", ".", "a/..", "./b/../"), before any file is touched.
bool is_current_folder(const std::string& folder) {
    auto separator = [](char c) { return c == '/' || c == '\\'; };
    if (!folder.empty() && separator(folder[0])) return false;  // from the root
    std::int32_t depth = 0;  // folders down from the current one
    std::size_t start = 0;
    while (start <= folder.size()) {
        std::size_t end = start;
        while (end < folder.size() && !separator(folder[end])) ++end;
        const std::string part = folder.substr(start, end - start);
        if (part == "..")
            --depth;
        else if (!part.empty() && part != ".")
            ++depth;
        // Above the current folder, a way back down may lead into it again.
        if (depth < 0) return false;
        start = end + 1;
    }
    return depth == 0;
}

}  // namespace

const programs::ProgramOption program_options[option_total] = {
    {"--plot"},         {"--q", "Q"}, {"--fmin", "F"},  {"--fmax", "F"}, {"--per-octave", "N"},
    {"--type", "KIND"}, {"--plain"},  {"--out", "DIR"},
};

const char* kind_name(srs::SrsKind kind) { return kind_words[static_cast<int>(kind)]; }

GivenSettings read_options(const programs::CommandLine& options,
                           const programs::ProgramInfo& program) {
    GivenSettings given;
    if (options.has(option_q))
        given.q =
            programs::number_option(options, program, option_q, q_range, "a number above 0.5", 0.0);
    if (options.has(option_fmin))
        given.fmin = programs::number_option(options, program, option_fmin, frequency_range,
                                             "a number above 0", 0.0);
    if (options.has(option_fmax))
        given.fmax = programs::number_option(options, program, option_fmax, frequency_range,
                                             "a number above 0", 0.0);
    if (given.fmin && given.fmax && *given.fmax < *given.fmin)
        programs::refuse_argument(program, "--fmax takes a number not below --fmin, not",
                                  options.value(option_fmax));
    if (options.has(option_per_octave))
        given.per_octave =
            programs::whole_number_option(options, program, option_per_octave, per_octave_range,
                                          "a whole number from 1 to 48", 0);
    given.kind = static_cast<srs::SrsKind>(
        programs::word_option(options, program, option_type, kind_words,
                              "maximax, positive, negative or pseudo-velocity", 0));
    given.plain = options.has(option_plain);
    given.plot = options.has(option_plot);
    if (options.has(option_out)) {
        const char* folder = options.value(option_out);
        if (*folder == '\0')
            programs::refuse_argument(program, "--out takes a folder, not", folder);
        if (is_current_folder(folder))
            programs::refuse_argument(
                program, "--out takes a folder other than the current one, not", folder);
        given.out_folder = folder;
    }
    return given;
}

}  // namespace shock_srs
