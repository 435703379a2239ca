// A program's own options: flags, and options with a value in either form;
// the last one given counts. (The refusals end the process with status 2
// and are driven through the programs themselves by tests/cli.)
#include <gtest/gtest.h>

#include <deque>
#include <iterator>
#include <string>
#include <vector>

#include "command_line.h"

namespace {

enum Option : std::size_t { plot_option, model_option, digits_option };
constexpr programs::ProgramOption options[] = {{"--plot"}, {"--model", "M"}, {"--digits", "N"}};
constexpr programs::ProgramInfo program = {"probe", "help\n", options, std::size(options)};

programs::CommandLine parse(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "probe");
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    // The values point into the arguments, which end with this call: copy.
    programs::CommandLine line =
        programs::parse_command_line(static_cast<int>(arguments.size()), argv.data(), program);
    static std::deque<std::string> kept;  // never moves what it holds
    for (const char*& given : line.given)
        if (given != nullptr) given = kept.emplace_back(given).c_str();
    return line;
}

std::string given(const programs::CommandLine& line, std::size_t option) {
    return line.has(option) ? line.value(option) : "(none)";
}

TEST(CommandLine, ProgramOptionsWithAndWithoutValues) {
    struct Case {
        std::vector<std::string> arguments;
        std::int32_t threads;
        const char* plot;
        const char* model;
        const char* digits;
    };
    const Case cases[] = {
        {{}, 0, "(none)", "(none)", "(none)"},
        {{"--plot"}, 0, "--plot", "(none)", "(none)"},
        {{"--model", "lognormal"}, 0, "(none)", "lognormal", "(none)"},
        {{"--model=normal", "--threads=3"}, 3, "(none)", "normal", "(none)"},
        {{"--digits", "9", "--model", "a", "--model=b"}, 0, "(none)", "b", "9"},
        // A value that looks like an option is still the value.
        {{"--model", "--plot"}, 0, "(none)", "--plot", "(none)"},
        {{"--model="}, 0, "(none)", "", "(none)"},
        {{"--threads", "2", "--plot", "--digits=17"}, 2, "--plot", "(none)", "17"},
    };
    for (const Case& c : cases) {
        std::string label;
        for (const std::string& a : c.arguments) label += a + " ";
        const programs::CommandLine line = parse(c.arguments);
        EXPECT_EQ(line.threads, c.threads) << label;
        EXPECT_EQ(given(line, plot_option), c.plot) << label;
        EXPECT_EQ(given(line, model_option), c.model) << label;
        EXPECT_EQ(given(line, digits_option), c.digits) << label;
    }
}

}  // namespace
