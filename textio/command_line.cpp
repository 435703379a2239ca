#include "textio.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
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

// The bytes of an argument as the source of an InStream.
struct TextSource {
    const char* text;
    std::size_t left;
};

std::size_t read_text(void* context, char* into, std::size_t size, bool&) {
    TextSource& source = *static_cast<TextSource*>(context);
    std::size_t n = size < source.left ? size : source.left;
    std::memcpy(into, source.text, n);
    source.text += n;
    source.left -= n;
    return n;
}

// A number in the one grammar of the data files and answers, filling the
// whole argument: no space, unit or second number after it.
bool parse_number(const char* text, double& value) {
    TextSource source{text, std::strlen(text)};
    if (source.left == 0 || is_whitespace(static_cast<unsigned char>(text[0]))) return false;
    const std::size_t length = source.left;
    InStream in;
    in.open_source(read_text, &source);
    double x = 0.0;
    if (scan_number(in, x) != Scan::converted || in.offset() != length) return false;
    value = x;
    return true;
}

// A decimal whole number, optionally signed, nothing before or after it.
bool parse_whole_number(const char* text, std::int32_t& value) {
    const char* c = text;
    bool negative = *c == '-';
    if (*c == '+' || *c == '-') ++c;
    if (*c == '\0') return false;
    std::int64_t magnitude = 0;
    for (; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') return false;
        magnitude = magnitude * 10 + (*c - '0');
        if (magnitude > INT32_MAX) return false;
    }
    value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    return true;
}

bool in_range(const ProgramOption& option, double value) {
    if (option.low_excluded ? !(value > option.low) : !(value >= option.low)) return false;
    return value <= option.high;
}

// Checks the value of `option` and stores it; false refuses it.
bool take_value(const ProgramOption& option, const char* text, OptionValue& value) {
    OptionValue taken;
    taken.given = true;
    taken.text = text;
    switch (option.kind) {
    case OptionKind::flag:
        break;
    case OptionKind::number:
        if (!parse_number(text, taken.number) || !in_range(option, taken.number)) return false;
        break;
    case OptionKind::whole_number:
        if (!parse_whole_number(text, taken.whole) || !in_range(option, taken.whole)) return false;
        taken.number = taken.whole;
        break;
    case OptionKind::word:
        taken.whole = -1;
        for (std::int32_t i = 0; option.words[i] != nullptr; ++i)
            if (std::strcmp(text, option.words[i]) == 0) taken.whole = i;
        if (taken.whole < 0) return false;
        break;
    case OptionKind::text:
        if (*text == '\0') return false;
        break;
    }
    value = taken;
    return true;
}

// A program option named by `argument`, with its value taken from it
// ("--name=VALUE") or from the next argument; false when none matches.
bool take_program_option(int argc, char** argv, int& i, const ProgramInfo& program,
                         CommandLine& options) {
    const char* argument = argv[i];
    for (std::int32_t k = 0; k < program.option_count; ++k) {
        const ProgramOption& option = program.options[k];
        const std::size_t length = std::strlen(option.name);
        if (std::strncmp(argument, option.name, length) != 0) continue;
        const char* value = nullptr;
        if (argument[length] == '=' && option.kind != OptionKind::flag) {
            value = argument + length + 1;
        } else if (argument[length] != '\0') {
            continue;
        } else if (option.kind != OptionKind::flag) {
            if (i + 1 == argc) usage_error(program, "a value is missing after", argument);
            value = argv[++i];
        }
        if (!take_value(option, value == nullptr ? "" : value, options.values[k])) {
            const std::string what = std::string(option.name) + " takes " + option.takes + ", not";
            usage_error(program, what.c_str(), value);
        }
        return true;
    }
    return false;
}

}  // namespace

void fail_usage(const ProgramInfo& program, const char* what, const char* argument) {
    usage_error(program, what, argument);
}

CommandLine parse_command_line(int argc, char** argv, const ProgramInfo& program) {
    CommandLine options;
    options.values.resize(static_cast<std::size_t>(program.option_count));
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
        if (take_program_option(argc, argv, i, program, options)) continue;
        if (argument[0] == '-') usage_error(program, "unknown option", argument);
        usage_error(program, "unexpected argument", argument);
    }
    return options;
}

std::int32_t worker_threads(const CommandLine& options, std::int32_t work_items) {
    std::int32_t threads = options.threads;
    if (threads == 0) {
        unsigned hardware = std::thread::hardware_concurrency();
        threads = hardware == 0 ? 1 : static_cast<std::int32_t>(hardware < 1024u ? hardware : 1024u);
    }
    if (threads > work_items) threads = work_items;
    return threads < 1 ? 1 : threads;
}

}  // namespace textio
