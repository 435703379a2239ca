#include "textio.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace textio {

namespace {

// Far more than any machine that runs these programs has, and few enough
// that a typing slip cannot ask the system for a million threads.
constexpr std::int32_t max_threads = 1024;

// Fewer digits than the default formats' would drop information the
// programs always gave; 17 significant digits give back every double.
constexpr std::int32_t fewest_digits = 4;
constexpr std::int32_t most_digits = 17;

constexpr int usage_status = 2;

[[noreturn]] void usage_error(const ProgramInfo& program, const char* what, const char* argument) {
    std::fprintf(stderr, "%s: %s '%s'; try '%s --help'.\n", program.name, what, argument,
                 program.name);
    std::exit(usage_status);
}

// A whole decimal number from `low` to `high`, nothing before or after it.
bool parse_whole(const char* text, std::int32_t low, std::int32_t high, std::int32_t& count) {
    std::int64_t value = 0;
    if (*text == '\0') return false;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') return false;
        value = value * 10 + (*c - '0');
        if (value > high) return false;
    }
    if (value < low) return false;
    count = static_cast<std::int32_t>(value);
    return true;
}

// The bytes of an option's value as an input stream, so that a number
// given on the command line converts exactly as the typed answer would.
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

// One number as "%lf" reads it and nothing else: no blank around it.
bool parse_number(const char* text, double& value) {
    if (*text == '\0' || is_whitespace(static_cast<unsigned char>(*text))) return false;
    TextSource source{text, std::strlen(text)};
    InStream in;
    in.open_source(read_text, &source);
    double converted = 0.0;
    if (scan_number(in, converted) != Scan::converted || in.peek() >= 0) return false;
    value = converted;
    return true;
}

bool is_flag(const char* argument, const char* flag) { return std::strcmp(argument, flag) == 0; }

// What an option does with its value (nullptr for a flag); false when the
// value is not one it takes.
using ApplyOption = bool (*)(const char* value, CommandLine& options);

struct OptionRule {
    const char* name;
    unsigned program_bit;  // 0: every program takes it
    bool takes_value;
    ApplyOption apply;
    const char* refusal;   // for a value it does not take: "--x takes ..., not"
};

constexpr OptionRule option_rules[] = {
    {"--threads", 0, true,
     [](const char* v, CommandLine& o) { return parse_whole(v, 1, max_threads, o.threads); },
     "--threads takes a whole number from 1 to 1024, not"},
    {"--plot", option_plot, false, [](const char*, CommandLine& o) { return o.plot = true; },
     nullptr},
    {"--refine", option_refine, false,
     [](const char*, CommandLine& o) { return o.refine = true; }, nullptr},
    {"--no-wait", option_no_wait, false,
     [](const char*, CommandLine& o) { return o.no_wait = true; }, nullptr},
    {"--strict", option_strict, false,
     [](const char*, CommandLine& o) { return o.strict = true; }, nullptr},
    {"--digits", option_digits, true,
     [](const char* v, CommandLine& o) {
         return parse_whole(v, fewest_digits, most_digits, o.digits);
     },
     "--digits takes a whole number from 4 to 17, not"},
    {"--model", option_model, true,
     [](const char* v, CommandLine& o) {
         if (is_flag(v, "normal")) o.distribution = 1;
         else if (is_flag(v, "lognormal")) o.distribution = 2;
         else return false;
         return true;
     },
     "--model takes normal or lognormal, not"},
    {"--shift", option_search_answers, true,
     [](const char* v, CommandLine& o) {
         double shift = 0.0;
         if (!parse_number(v, shift) || !(shift >= 0.0) || !std::isfinite(shift)) return false;
         o.max_shift = shift;
         return true;
     },
     "--shift takes a number of 0 or more (in the time unit of the files), not"},
    {"--trials", option_search_answers, true,
     [](const char* v, CommandLine& o) {
         std::int32_t trials = 0;
         if (!parse_whole(v, 1, INT32_MAX, trials)) return false;
         o.trials = trials;
         return true;
     },
     "--trials takes a whole number from 1 to 2147483647, not"},
    {"--inversion", option_search_answers, true,
     [](const char* v, CommandLine& o) {
         if (is_flag(v, "yes")) o.inversion = 1;
         else if (is_flag(v, "no")) o.inversion = 2;
         else return false;
         return true;
     },
     "--inversion takes yes or no, not"},
    {"--draws", option_draws, false,
     [](const char*, CommandLine& o) { return o.draws = true; }, nullptr},
};

// The rule of "--name" or "--name=value" (then `value` points past the
// '='), among those the program takes; nullptr for any other argument.
const OptionRule* find_rule(const ProgramInfo& program, const char* argument,
                            const char*& value) {
    for (const OptionRule& rule : option_rules) {
        if (rule.program_bit != 0 && (program.accepts & rule.program_bit) == 0) continue;
        const std::size_t length = std::strlen(rule.name);
        if (std::strncmp(argument, rule.name, length) != 0) continue;
        if (argument[length] == '\0') {
            value = nullptr;
            return &rule;
        }
        if (rule.takes_value && argument[length] == '=') {
            value = argument + length + 1;
            return &rule;
        }
    }
    return nullptr;
}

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
        const char* value = nullptr;
        const OptionRule* rule = find_rule(program, argument, value);
        if (rule == nullptr) {
            if (argument[0] == '-') usage_error(program, "unknown option", argument);
            usage_error(program, "unexpected argument", argument);
        }
        if (rule->takes_value && value == nullptr) {
            if (i + 1 == argc) usage_error(program, "a value is missing after", argument);
            value = argv[++i];
        }
        if (!rule->apply(value, options)) usage_error(program, rule->refusal, value);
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
