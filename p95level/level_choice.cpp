#include "level_choice.h"

#include <charconv>
#include <cstring>

namespace kestov {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Digits, optionally a point and more digits, from `text` up to `end`; no
// sign, no exponent, nothing else, so "95", "97.72" and "99." pass, ".5",
// "1e2" and " 95" do not.
bool parse_plain_decimal(const char* text, const char* end, double& value) {
    const char* c = text;
    while (c != end && is_digit(*c)) ++c;
    if (c == text) return false;
    if (c != end && *c == '.') {
        ++c;
        while (c != end && is_digit(*c)) ++c;
    }
    if (c != end) return false;
    const std::from_chars_result result = std::from_chars(text, end, value);
    return result.ec == std::errc() && result.ptr == end;
}

bool within(double value, double lowest, double highest) {
    return value >= lowest && value <= highest;
}

}  // namespace

bool parse_level(const char* text, LevelChoice& choice) {
    const char* end = text + std::strlen(text);
    const char* slash = std::strchr(text, '/');
    if (slash == nullptr) return false;
    double coverage = 0.0;
    double confidence = 0.0;
    if (!parse_plain_decimal(text, slash, coverage)) return false;
    if (!parse_plain_decimal(slash + 1, end, confidence)) return false;
    if (!within(coverage, lowest_coverage, highest_coverage)) return false;
    if (!within(confidence, lowest_confidence, highest_confidence)) return false;
    choice.level_given = true;
    choice.coverage = coverage;
    choice.confidence = confidence;
    return true;
}

bool parse_sigma_db(const char* text, LevelChoice& choice) {
    double sigma_db = 0.0;
    if (!parse_plain_decimal(text, text + std::strlen(text), sigma_db)) return false;
    if (!(sigma_db > 0.0 && sigma_db <= largest_sigma_db)) return false;
    choice.sigma_known = true;
    choice.sigma_db = sigma_db;
    return true;
}

}  // namespace kestov
