// A progress line of a long search on standard error, for a person watching
// a terminal: trials done, rate, best RMS and the time left. It never
// reaches standard output or a file.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace morvill {

class SearchProgress {
public:
    explicit SearchProgress(std::int32_t trials);

    // After every group: redraws the line at most a few times a second, and
    // only once the search has run long enough to be worth watching.
    void update(std::int32_t trials_done, double best_rms);
    // Before console output, and at the end: leaves the line empty.
    void clear();

private:
    using Clock = std::chrono::steady_clock;
    bool enabled_;
    std::int32_t trials_;
    Clock::time_point start_;
    Clock::time_point last_draw_;
    std::size_t shown_length_ = 0;
};

}  // namespace morvill
