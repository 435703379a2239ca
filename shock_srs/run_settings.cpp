#include "run_settings.h"

#include <cmath>
#include <type_traits>

namespace shock_srs {

namespace {

// The grid's own tolerance at its top: fmax itself stays in the grid
// whatever the rounding of fmin * 2^(k/N).
constexpr double grid_top_tolerance = 1e-9;

StageEnd refuse(textio::OutStream& console, const char* message) {
    textio::print(console, message);
    return StageEnd::failed;
}

// The value of an option, or the answer to its question.
template <class Value>
void take(textio::OutStream& console, textio::AnswerReader& answers,
          const textio::OptionValue& option, const char* prompt, const char* question,
          Value& value) {
    if (option.given) {
        if constexpr (std::is_same_v<Value, double>)
            value = option.number;
        else
            value = option.whole;
        return;
    }
    textio::print(console, question);
    answers.read(prompt, value);
}

// The points the grid will have, worked out without building it, so that
// a grid of millions of frequencies is refused before it takes memory.
double estimated_grid_size(double fmin, double fmax, std::int32_t per_octave) {
    return std::floor(per_octave * std::log2(fmax * (1.0 + grid_top_tolerance) / fmin)) + 1.0;
}

}  // namespace

void check_option_pairs(const textio::CommandLine& options, const textio::ProgramInfo& program) {
    const textio::OptionValue& fmin = options.values[option_fmin];
    const textio::OptionValue& fmax = options.values[option_fmax];
    if (fmin.given && fmax.given && fmax.number < fmin.number)
        textio::fail_usage(program, "--fmax takes a number not below --fmin, not", fmax.text);
}

const char* kind_name(srs::SrsKind kind) { return kind_words[static_cast<int>(kind)]; }

StageEnd take_settings(textio::OutStream& console, textio::AnswerReader& answers,
                       const textio::CommandLine& options, RunSettings& settings) {
    const std::vector<textio::OptionValue>& given = options.values;
    double q = 0.0;
    take(console, answers, given[option_q], "Enter Q", "\n Enter Q (10 for 5 % damping) \n", q);
    if (!(q > lowest_q) || !std::isfinite(q))
        return refuse(console, "\n Q must be a number above 0.5. \n");

    double fmin = 0.0;
    take(console, answers, given[option_fmin], "Enter lowest natural frequency",
         "\n Enter lowest natural frequency \n (in 1 / the time unit of the files: Hz for "
         "seconds) \n",
         fmin);
    if (!(fmin > 0.0) || !std::isfinite(fmin))
        return refuse(console, "\n The lowest natural frequency must be a number above 0. \n");

    double fmax = 0.0;
    take(console, answers, given[option_fmax], "Enter highest natural frequency",
         "\n Enter highest natural frequency \n", fmax);
    if (!(fmax >= fmin) || !std::isfinite(fmax))
        return refuse(console, "\n The highest natural frequency must be a number not below "
                               "the lowest. \n");

    std::int32_t per_octave = 0;
    take(console, answers, given[option_per_octave], "Enter points per octave",
         "\n Enter points per octave (1 to 48) \n", per_octave);
    if (per_octave < 1 || per_octave > most_per_octave)
        return refuse(console, "\n The points per octave must be a whole number from 1 to 48. \n");

    if (estimated_grid_size(fmin, fmax, per_octave) > most_grid_frequencies + 1.0)
        return refuse(console, "\n The grid has more than 10000 frequencies, the most a KESTOV "
                               "spectrum holds: \n narrow the band or take fewer points per "
                               "octave. \n");
    settings.grid = srs::srs_grid(fmin, fmax, per_octave);
    if (settings.grid.size() > static_cast<std::size_t>(most_grid_frequencies))
        return refuse(console, "\n The grid has more than 10000 frequencies, the most a KESTOV "
                               "spectrum holds: \n narrow the band or take fewer points per "
                               "octave. \n");

    settings.srs.q = q;
    settings.srs.kind = given[option_type].given ? static_cast<srs::SrsKind>(given[option_type].whole)
                                                 : srs::SrsKind::maximax;
    settings.srs.plain = given[option_plain].given;
    settings.fmin = fmin;
    settings.fmax = fmax;
    settings.per_octave = per_octave;
    settings.out_folder = given[option_out].given ? given[option_out].text : default_out_folder;
    return StageEnd::go_on;
}

}  // namespace shock_srs
