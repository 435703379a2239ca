#include "srs_options.h"

#include <limits>

namespace shock_srs {

namespace {

constexpr double largest_number = std::numeric_limits<double>::max();

}  // namespace

const char* const kind_words[] = {"maximax", "positive", "negative", "pseudo-velocity", nullptr};

const textio::ProgramOption program_options[option_total] = {
    {"--q", textio::OptionKind::number, lowest_q, largest_number, true, nullptr,
     "a number above 0.5"},
    {"--fmin", textio::OptionKind::number, 0.0, largest_number, true, nullptr,
     "a number above 0"},
    {"--fmax", textio::OptionKind::number, 0.0, largest_number, true, nullptr,
     "a number above 0"},
    {"--per-octave", textio::OptionKind::whole_number, 1.0, most_per_octave, false, nullptr,
     "a whole number from 1 to 48"},
    {"--type", textio::OptionKind::word, 0.0, 0.0, false, kind_words,
     "maximax, positive, negative or pseudo-velocity"},
    {"--plain", textio::OptionKind::flag},
    {"--out", textio::OptionKind::text, 0.0, 0.0, false, nullptr, "a folder name"},
};

}  // namespace shock_srs
