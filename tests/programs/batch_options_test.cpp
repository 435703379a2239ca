// --strict's stop comes after the first diagnostic and not before; the
// values of the batch options are option_values' (tested there).
#include <gtest/gtest.h>

#include <string>

#include "batch_options.h"
#include "diagnostics.h"

namespace {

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
