#include "batch_options.h"

#include <cstdint>

#include "diagnostics.h"

namespace programs {

Outcome strict_stop(bool strict) {
    const std::int32_t count = textio::diagnostics_written();
    if (!strict || count == 0) return {};
    return failure(
        "\n Stopped by --strict after %ld %s on standard error: no output file was written. \n",
        count, count == 1 ? "diagnostic" : "diagnostics");
}

}  // namespace programs
