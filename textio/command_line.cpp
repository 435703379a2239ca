#include "textio.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace textio {

namespace {

// Far more than any machine that runs these programs has, and few enough
// that a typing slip cannot ask the system for a million threads.
constexpr std::int32_t max_threads = 1024;

constexpr int usage_status = 2;

[[noreturn]] void usage_error(const ProgramInfo& program, const char* what, const char* argument) {
    std::fprintf(stderr, "%s: %s '%s'; try '%s --help'.\n", program.name, what, argument,
                 program.name);
    std::exit(usage_status);
}

// A whole decimal number from 1 to max_threads, nothing before or after it.
bool parse_thread_count(const char* text, std::int32_t& count) {
    std::int32_t value = 0;
    if (*text == '\0') return false;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') return false;
        value = value * 10 + (*c - '0');
        if (value > max_threads) return false;
    }
    if (value < 1) return false;
    count = value;
    return true;
}

bool is_flag(const char* argument, const char* flag) { return std::strcmp(argument, flag) == 0; }

}  // namespace

CommandLine parse_command_line(int argc, char** argv, const ProgramInfo& program) {
    CommandLine options;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (is_flag(argument, "--help") || is_flag(argument, "-h")) {
            std::fputs(program.help, stdout);
            std::exit(0);
        }
        if (is_flag(argument, "--version")) {
            std::printf("%s %s\n", program.name, SHOCK_TOOLS_VERSION);
            std::exit(0);
        }
        const char* threads_value = nullptr;
        if (is_flag(argument, "--threads")) {
            if (i + 1 == argc) usage_error(program, "a value is missing after", argument);
            threads_value = argv[++i];
        } else if (std::strncmp(argument, "--threads=", 10) == 0) {
            threads_value = argument + 10;
        }
        if (threads_value != nullptr) {
            if (!parse_thread_count(threads_value, options.threads))
                usage_error(program, "--threads takes a whole number from 1 to 1024, not",
                            threads_value);
            continue;
        }
        if ((program.accepts & option_plot) && is_flag(argument, "--plot")) {
            options.plot = true;
            continue;
        }
        if ((program.accepts & option_refine) && is_flag(argument, "--refine")) {
            options.refine = true;
            continue;
        }
        if (argument[0] == '-') usage_error(program, "unknown option", argument);
        usage_error(program, "unexpected argument", argument);
    }
    return options;
}

std::int32_t worker_threads(const CommandLine& options, std::int32_t work_items) {
    // More threads than the machine runs at once only take turns: a count
    // beyond its hardware threads is taken as that many.
    unsigned hardware = std::thread::hardware_concurrency();
    std::int32_t threads =
        hardware == 0 ? 1 : static_cast<std::int32_t>(hardware < 1024u ? hardware : 1024u);
    if (options.threads != 0 && options.threads < threads) threads = options.threads;
    if (threads > work_items) threads = work_items;
    return threads < 1 ? 1 : threads;
}

}  // namespace textio
