// The options of shock-srs beyond the common ones, and the settings of a
// run that they (or the answers to the questions) give.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "srs_engine.h"
#include "textio.h"

namespace shock_srs {

// Positions in the option table, and so in CommandLine::values.
enum OptionIndex : std::int32_t {
    option_q,
    option_fmin,
    option_fmax,
    option_per_octave,
    option_type,
    option_plain,
    option_out,
    option_total
};

extern const textio::ProgramOption program_options[option_total];

// The kinds as --type names them, in the order of srs::SrsKind.
extern const char* const kind_words[];

// A Q of 0.5 is critical damping: nothing rings, there is no resonance.
constexpr double lowest_q = 0.5;
constexpr std::int32_t most_per_octave = 48;
// KESTOV reads at most this many points of a spectrum.
constexpr std::int32_t most_grid_frequencies = 10000;
constexpr const char* default_out_folder = "srs";

struct RunSettings {
    srs::SrsSettings srs;
    double fmin = 0.0;
    double fmax = 0.0;
    std::int32_t per_octave = 0;
    std::vector<double> grid;
    std::string out_folder;
};

}  // namespace shock_srs
