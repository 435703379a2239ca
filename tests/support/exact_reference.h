// Exact decimal reference for the number formats: the full decimal
// expansion of a double by big-integer arithmetic, and a slow, plain
// formatter built on it, for checking the fast one.
#pragma once

#include <cstdint>
#include <string>

namespace exact_reference {

// value = (negative ? -1 : 1) * 0.d1d2d3... * 10^point, with every
// significant digit of the exact binary value; digits is empty for zero.
struct Expansion {
    bool negative = false;
    std::string digits;
    int point = 0;
};

Expansion expand(double value);

// One conversion directive: flags among "-+ 0#", a width, a precision
// (-1: none given) and a conversion among "eEfFgG" (or "di" for integers).
struct Conversion {
    std::string flags;
    int width = 0;
    int precision = -1;
    char conversion = 'f';

    // The printf-style directive, e.g. "%-+12.4g".
    std::string directive() const;
};

// The text the system's number rules give: exponents with a sign and three
// digits; digits from the exact value cut to 17 significant digits, rounded
// half away from zero, then rounded half away from zero again to the
// precision. Infinities and NaN print as inf, -inf and nan.
std::string format_real(const Conversion& conversion, double value);

std::string format_integer(const Conversion& conversion, std::int32_t value);

}  // namespace exact_reference
