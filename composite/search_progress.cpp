#include "search_progress.h"

#include "textio.h"

namespace morvill {

namespace {

// A search shorter than this is over before a line would help.
constexpr double quiet_seconds = 0.5;
constexpr double redraw_seconds = 0.25;
constexpr std::size_t line_capacity = 160;

double seconds_between(std::chrono::steady_clock::time_point from,
                       std::chrono::steady_clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

}  // namespace

SearchProgress::SearchProgress(std::int32_t trials)
    : enabled_(textio::standard_error_is_terminal()), trials_(trials), start_(Clock::now()),
      last_draw_(start_) {}

void SearchProgress::update(std::int32_t trials_done, double best_rms) {
    if (!enabled_ || trials_done <= 0) return;
    const Clock::time_point now = Clock::now();
    const double elapsed = seconds_between(start_, now);
    if (elapsed < quiet_seconds || seconds_between(last_draw_, now) < redraw_seconds) return;
    last_draw_ = now;

    const double rate = trials_done / elapsed;
    const double left = (trials_ - trials_done) / rate;
    const double percent = 100.0 * trials_done / trials_;
    const textio::FormatArg args[] = {trials_done, trials_, percent, rate, best_rms, left};
    char line[line_capacity];
    std::size_t length = textio::format_to(
        line, sizeof line,
        "\r trial %ld of %ld (%.0f %%), %.0f trials/s, best RMS %.5g, about %.0f s left",
        args, sizeof args / sizeof args[0]);
    if (length >= sizeof line) length = sizeof line - 1;
    const std::size_t visible = length - 1;  // without the carriage return
    // Spaces cover the end of a longer line drawn before.
    while (length - 1 < shown_length_ && length < sizeof line) line[length++] = ' ';
    textio::write_standard_error(line, length);
    shown_length_ = visible;
}

void SearchProgress::clear() {
    if (shown_length_ == 0) return;
    char blank[line_capacity + 2];
    std::size_t n = 0;
    blank[n++] = '\r';
    for (std::size_t i = 0; i < shown_length_ && n + 1 < sizeof blank; ++i) blank[n++] = ' ';
    blank[n++] = '\r';
    textio::write_standard_error(blank, n);
    shown_length_ = 0;
}

}  // namespace morvill
