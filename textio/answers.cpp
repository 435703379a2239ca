// Typed answers: "%d" / "%ld" and "%lf" conversions on standard input.
//
// Bytes are taken one at a time, and the next one only when the conversion
// needs it, so a read never waits for typing beyond the answer's line.
#include "textio.h"

#include <cstdint>

namespace textio {

namespace {

constexpr std::int64_t largest_answer = INT32_MAX;
constexpr std::int64_t smallest_answer_magnitude = -static_cast<std::int64_t>(INT32_MIN);

bool is_digit(int byte) { return byte >= '0' && byte <= '9'; }

}  // namespace

void read_answer(InStream& answers, std::int32_t& target) {
    if (!answers.skip_whitespace()) return;
    int byte = answers.peek();
    bool negative = byte == '-';
    if (byte == '+' || byte == '-') {
        answers.advance();
        byte = answers.peek();
    }
    if (!is_digit(byte)) return;

    // An answer beyond the 32-bit range saturates at the nearest limit, as
    // strtol does at the limits of long, instead of wrapping to an unrelated
    // count. The magnitude stops growing at the limit, so any number of
    // digits is read in full.
    std::int64_t limit = negative ? smallest_answer_magnitude : largest_answer;
    std::int64_t magnitude = 0;
    for (; is_digit(byte); byte = answers.peek()) {
        magnitude = magnitude * 10 + (byte - '0');
        if (magnitude > limit) magnitude = limit;
        answers.advance();
    }
    target = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

void read_answer(InStream& answers, double& target) { scan_number(answers, target); }

}  // namespace textio
