// The values of the batch options: a number converts as the typed answer
// does, and nothing may stand before or after it;
// --strict's stop comes after the first diagnostic and not before.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "batch_options.h"
#include "diagnostics.h"

namespace {

// The answer's grammar: a lone point or sign is no number, an exponent
// marker without digits is consumed and adds nothing.
TEST(BatchOptions, NumbersAsTypedAnswersConvert) {
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {{"0.01", 0.01},
                          {"1e-2", 0.01},
                          {".5", 0.5},
                          {"5.", 5.0},
                          {"+3", 3.0},
                          {"1E+3", 1000.0},
                          {"7e", 7.0},
                          {"7e+", 7.0},
                          {"0.1000000000000000055511", 0.1},
                          {"2.2250738585072014e-308", 2.2250738585072014e-308}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double value = 99.0;
        ASSERT_TRUE(programs::parse_answer_number(c.text, value));
        EXPECT_EQ(value, c.value);
    }
    double zero = 1.0;
    ASSERT_TRUE(programs::parse_answer_number("-0", zero));
    EXPECT_TRUE(zero == 0.0 && std::signbit(zero));
}

TEST(BatchOptions, NumbersRefusedWithAnythingAround) {
    for (const char* text : {"", " 1", "1 ", "1,5", "0.01s", ".", "-", "+", "e5", "0x1A", "inf",
                             "nan", "1..2", "1e5x"}) {
        SCOPED_TRACE(text);
        double value = 99.0;
        EXPECT_FALSE(programs::parse_answer_number(text, value));
        EXPECT_EQ(value, 99.0);
    }
}

TEST(BatchOptions, WholeNumbersWithinTheirRange) {
    struct Case {
        const char* text;
        bool taken;
        std::int32_t value;
    };
    const Case cases[] = {{"4", true, 4},       {"17", true, 17},     {"3", false, 0},
                          {"18", false, 0},      {"007", true, 7},     {"+5", false, 0},
                          {"-5", false, 0},      {"5.0", false, 0},    {"", false, 0},
                          {"99999999999999999999", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::int32_t value = -1;
        EXPECT_EQ(programs::parse_whole_number(c.text, 4, 17, value), c.taken);
        EXPECT_EQ(value, c.taken ? c.value : -1);
    }
    std::int32_t value = 0;
    EXPECT_TRUE(programs::parse_whole_number("2147483647", 1, INT32_MAX, value));
    EXPECT_EQ(value, INT32_MAX);
    EXPECT_FALSE(programs::parse_whole_number("2147483648", 1, INT32_MAX, value));
}

TEST(BatchOptions, StrictStopsOnlyAfterADiagnostic) {
    // The count is the process's own: whatever ran before, one more
    // diagnostic must make a strict run stop and leave a lenient one alone.
    const bool stopped_before = programs::strict_stop(true).has_value();
    EXPECT_EQ(stopped_before, textio::diagnostics_written() > 0);
    textio::diagnose("test", "a diagnostic for the count");
    const programs::Outcome strict = programs::strict_stop(true);
    ASSERT_TRUE(strict.has_value());
    EXPECT_FALSE(strict->waits_for_key);
    EXPECT_NE(strict->console_text.find("Stopped by --strict after "), std::string::npos);
    EXPECT_FALSE(programs::strict_stop(false).has_value());
}

}  // namespace
