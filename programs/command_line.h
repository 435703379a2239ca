// The command line of every program: the common --threads, --help and
// --version, and the options of the program's own.
#pragma once

#include <cstddef>
#include <cstdint>

namespace programs {

// An option of one program: a flag ("--plot"), or one with a value
// ("--name VALUE" or "--name=VALUE") when value_name is set.
struct ProgramOption {
    const char* name;
    const char* value_name = nullptr;
};

constexpr std::size_t max_program_options = 24;

struct ProgramInfo {
    const char* name;  // as the user types it, for messages and --version
    const char* help;  // the whole --help text
    const ProgramOption* options = nullptr;  // the program's own, any others are refused
    std::size_t option_count = 0;            // at most max_program_options
};

struct CommandLine {
    std::int32_t threads = 0;  // 0: as many as the machine and the work allow
    // Per option of ProgramInfo::options, in its order: null when it was not
    // given, else its value (a flag's own name). The last one given counts.
    const char* given[max_program_options] = {};

    bool has(std::size_t option) const { return given[option] != nullptr; }
    const char* value(std::size_t option) const { return given[option]; }
};

// --help and --version print to standard output and end the process with
// status 0; a usage error prints one line to standard error and ends it with
// status 2. Both happen before any file is touched.
CommandLine parse_command_line(int argc, char** argv, const ProgramInfo& program);

// A value that the program itself finds wrong, after parse_command_line:
// "PROGRAM: WHAT 'ARGUMENT'; try 'PROGRAM --help'." and status 2.
[[noreturn]] void refuse_argument(const ProgramInfo& program, const char* what,
                                  const char* argument);

// The threads worth starting for `work_items` independent pieces of work:
// the requested count, or the machine's hardware threads, never more than
// the machine's hardware threads nor than there are pieces, at least one.
std::int32_t worker_threads(const CommandLine& options, std::int32_t work_items);

}  // namespace programs
