// The "%s" and "%lf" readers of the list and pair files.
//
// A number is recognised here, byte by byte, by the one grammar the programs
// accept (sign, digits with at most one point, exponent); only the accepted
// text is handed to the converter, so hexadecimal, inf, nan and decimal
// commas never reach it.
#include "textio.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <system_error>

namespace textio {

namespace {

// Decimal exponents beyond this are all the same to a double; capping the
// parse keeps exponent digit strings of any length from overflowing.
constexpr std::int64_t exponent_cap = 1'000'000'000'000;

bool is_digit(int byte) { return byte >= '0' && byte <= '9'; }
bool is_sign(int byte) { return byte == '+' || byte == '-'; }

// The bytes from the stream's position on, seen contiguously. The window is
// widened only when the scan needs a byte that is not buffered yet, so on a
// terminal the scan never waits for more than the number being typed.
class TokenWindow {
public:
    explicit TokenWindow(InStream& in) : in_(in) { widen(0); }

    int at(std::size_t index) {
        if (index >= size_ && !widen(index)) return -1;
        return static_cast<unsigned char>(bytes_[index]);
    }
    const char* bytes() const { return bytes_; }

private:
    bool widen(std::size_t index) {
        size_ = in_.look_ahead(index + 1);
        bytes_ = in_.current();
        return index < size_;
    }

    InStream& in_;
    const char* bytes_ = nullptr;
    std::size_t size_ = 0;
};

// The bytes already buffered, for the common case of a number that ends well
// inside them: no refill check per byte. A scan that reaches their end is
// done again through a TokenWindow, which can read on.
class BufferedWindow {
public:
    BufferedWindow(const char* bytes, std::size_t size) : bytes_(bytes), size_(size) {}

    int at(std::size_t index) {
        if (index >= size_) {
            reached_end_ = true;
            return -1;
        }
        return static_cast<unsigned char>(bytes_[index]);
    }
    const char* bytes() const { return bytes_; }
    bool reached_end() const { return reached_end_; }

private:
    const char* bytes_;
    std::size_t size_;
    bool reached_end_ = false;
};

// Where one scanned number lies in the window: the bytes it consumes, and the
// part that carries its value (a dangling exponent mark is consumed but adds
// nothing). digits == 0 means no number: the consumed sign or point only.
//
// Alongside, the scan gathers what the common short numbers need for an exact
// conversion without the general converter: the digits as an integer (while
// they fit in 19 digits) and the power of ten that scales them.
struct NumberText {
    std::size_t consumed;
    std::size_t value_end;
    std::size_t digits;
    std::uint64_t mantissa;
    int mantissa_digits;  // significant digits in mantissa; -1 once they overflow
    int scale;            // value = mantissa * 10^scale, while both are exact
};

constexpr int max_mantissa_digits = 19;
constexpr int exponent_limit = 10000;  // far beyond any fast-path scale

template <class Window>
std::size_t scan_digits(Window& window, std::size_t& index, NumberText& number, bool fraction) {
    std::size_t count = 0;
    for (int byte; is_digit(byte = window.at(index)); ++index, ++count) {
        if (number.mantissa_digits < 0) continue;
        if (number.mantissa_digits == max_mantissa_digits) {
            number.mantissa_digits = -1;
            continue;
        }
        number.mantissa = number.mantissa * 10 + static_cast<unsigned>(byte - '0');
        if (number.mantissa != 0) ++number.mantissa_digits;
        // Leading fraction zeros lower the scale without bound; far past the
        // fast path's range the number is left to the general converter.
        if (fraction && --number.scale < -exponent_limit) number.mantissa_digits = -1;
    }
    return count;
}

template <class Window>
NumberText scan_number_text(Window& window) {
    NumberText number{0, 0, 0, 0, 0, 0};
    std::size_t index = 0;
    if (is_sign(window.at(index))) ++index;
    std::size_t digits = scan_digits(window, index, number, false);
    if (window.at(index) == '.') {
        ++index;
        digits += scan_digits(window, index, number, true);
    }
    number.digits = digits;
    if (digits == 0) {
        number.consumed = number.value_end = index;
        return number;
    }

    std::size_t value_end = index;
    int mark = window.at(index);
    if (mark == 'e' || mark == 'E') {
        ++index;
        int sign = window.at(index);
        if (is_sign(sign)) ++index;
        std::size_t exponent_start = index;
        int exponent = 0;
        for (int byte; is_digit(byte = window.at(index)); ++index)
            if (exponent <= exponent_limit) exponent = exponent * 10 + (byte - '0');
        if (index > exponent_start) {
            value_end = index;
            if (exponent > exponent_limit) number.mantissa_digits = -1;
            else number.scale += sign == '-' ? -exponent : exponent;
        }
    }
    number.consumed = index;
    number.value_end = value_end;
    return number;
}

// Clinger's fast path: an integer below 2^53 and a power of ten up to 10^22
// are both exact doubles, so one multiplication or division rounds once and
// gives the correctly rounded value. False when the number needs more.
bool convert_short_number(const NumberText& number, bool negative, double& value) {
    constexpr double powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr std::uint64_t exact_integer_limit = std::uint64_t{1} << 53;
    if (number.mantissa_digits < 0 || number.mantissa > exact_integer_limit) return false;
    if (number.scale < -22 || number.scale > 22) return false;
    double mantissa = static_cast<double>(number.mantissa);
    value = number.scale < 0 ? mantissa / powers_of_ten[-number.scale]
                             : mantissa * powers_of_ten[number.scale];
    if (negative) value = -value;
    return true;
}

// For a number that the converter reports out of range, i.e. one that rounds
// to zero or to infinity: whether its magnitude is at least 1, which tells the
// two apart. The text is a valid number with at least one non-zero digit.
bool magnitude_at_least_one(const char* text, const char* end) {
    if (is_sign(*text)) ++text;
    std::int64_t integer_digits = 0;  // after the leading zeros
    for (; text < end && is_digit(*text); ++text)
        if (integer_digits > 0 || *text != '0') ++integer_digits;
    std::int64_t fraction_zeros = 0;  // before the first non-zero digit
    if (text < end && *text == '.') {
        for (++text; integer_digits == 0 && text < end && *text == '0'; ++text) ++fraction_zeros;
        while (text < end && is_digit(*text)) ++text;
    }
    // The value is 0.d1d2... times ten to this power, d1 being non-zero.
    std::int64_t point_position = integer_digits > 0 ? integer_digits : -fraction_zeros;

    std::int64_t exponent = 0;
    if (text < end) {
        ++text;  // the exponent mark
        bool negative = *text == '-';
        if (is_sign(*text)) ++text;
        for (; text < end; ++text)
            if (exponent < exponent_cap) exponent = exponent * 10 + (*text - '0');
        if (negative) exponent = -exponent;
    }
    return point_position + exponent >= 1;
}

// The correctly rounded double of a valid number text, as strtod gives it:
// infinity beyond the largest double, zero below the smallest subnormal.
double convert_number(const char* text, const char* end) {
    const char* from = *text == '+' ? text + 1 : text;
    double value = 0;
    std::from_chars_result result = std::from_chars(from, end, value);
    if (result.ec == std::errc::result_out_of_range) {
        value = magnitude_at_least_one(text, end) ? std::numeric_limits<double>::infinity() : 0.0;
        if (*text == '-') value = -value;
    }
    return value;
}

}  // namespace

ListName read_list_name(InStream& list, char* buffer, std::size_t capacity) {
    if (!list.skip_whitespace()) return ListName::end;
    std::size_t length = 0;
    bool fits = true;
    for (int byte = list.peek(); byte >= 0 && !is_whitespace(byte); byte = list.peek()) {
        if (length + 1 < capacity)
            buffer[length] = static_cast<char>(byte);
        else
            fits = false;
        ++length;
        list.advance();
    }
    // A name that does not fit keeps its first capacity - 1 bytes, so the
    // caller can still show what it was.
    if (capacity > 0) buffer[fits ? length : capacity - 1] = '\0';
    return fits ? ListName::name : ListName::too_long;
}

Scan scan_number(InStream& in, double& x) {
    if (!in.skip_whitespace()) return Scan::end;
    BufferedWindow buffered(in.current(), in.buffered());
    NumberText number = scan_number_text(buffered);
    const char* text = buffered.bytes();
    if (buffered.reached_end()) {
        TokenWindow window(in);
        number = scan_number_text(window);
        text = window.bytes();
    }
    if (number.digits > 0 && !convert_short_number(number, text[0] == '-', x))
        x = convert_number(text, text + number.value_end);
    in.skip(number.consumed);
    return number.digits > 0 ? Scan::converted : Scan::failed;
}

int read_pair(InStream& in, double& x, double& y) {
    Scan first = scan_number(in, x);
    if (first == Scan::end) return -1;
    if (first == Scan::failed) return 0;
    return scan_number(in, y) == Scan::converted ? 2 : 1;
}

}  // namespace textio
