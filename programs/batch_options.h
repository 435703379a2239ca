// The options of batch use: answers given on the command line instead of
// typed, no key wait, strict input, and the digits of the result files.
// Each program lists them in its own option table; these read their values.
#pragma once

#include <cstddef>
#include <cstdint>

#include "command_line.h"
#include "run_end.h"

namespace programs {

// A whole decimal number from `low` to `high`, nothing before or after it.
bool parse_whole_number(const char* text, std::int32_t low, std::int32_t high,
                        std::int32_t& value);

// One number as a typed "%lf" answer converts it, nothing before or after
// it, so an option gives exactly the value that typing it would.
bool parse_answer_number(const char* text, double& value);

// The position (from 1) of `text` among `words`, 0 when it is none of them.
std::int32_t word_position(const char* text, const char* const* words, std::size_t count);

// --digits N: the significant digits of a result file's columns, 4 (what
// the default formats never drop below) to 17 (every double given back);
// `usual` when the option is not given. A wrong value ends the run as a
// usage error.
constexpr std::int32_t fewest_digits = 4;
constexpr std::int32_t most_digits = 17;
std::int32_t digits_from_option(const ProgramInfo& program, const CommandLine& options,
                           std::size_t option, std::int32_t usual);

// Under --strict, when the run has written a diagnostic: the failure that
// stops it before any output file is written.
Outcome strict_stop(bool strict);

}  // namespace programs
