#include "batch_options.h"

#include <cstring>

#include "diagnostics.h"
#include "instream.h"
#include "readers.h"

namespace programs {

namespace {

// The bytes of an option's value as an input stream for the number reader.
struct TextSource {
    const char* text;
    std::size_t left;
};

std::size_t read_text(void* context, char* into, std::size_t size, bool&) {
    TextSource& source = *static_cast<TextSource*>(context);
    const std::size_t n = size < source.left ? size : source.left;
    std::memcpy(into, source.text, n);
    source.text += n;
    source.left -= n;
    return n;
}

}  // namespace

bool parse_whole_number(const char* text, std::int32_t low, std::int32_t high,
                        std::int32_t& value) {
    if (*text == '\0') return false;
    std::int64_t number = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') return false;
        number = number * 10 + (*c - '0');
        if (number > high) return false;
    }
    if (number < low) return false;
    value = static_cast<std::int32_t>(number);
    return true;
}

bool parse_answer_number(const char* text, double& value) {
    if (*text == '\0' || textio::is_whitespace(static_cast<unsigned char>(*text))) return false;
    TextSource source{text, std::strlen(text)};
    textio::InStream in;
    in.open_source(read_text, &source);
    double converted = 0.0;
    if (textio::scan_number(in, converted) != textio::Scan::converted || in.peek() >= 0)
        return false;
    value = converted;
    return true;
}

std::int32_t word_position(const char* text, const char* const* words, std::size_t count) {
    for (std::size_t k = 0; k < count; ++k)
        if (std::strcmp(text, words[k]) == 0) return static_cast<std::int32_t>(k + 1);
    return 0;
}

std::int32_t digits_from_option(const ProgramInfo& program, const CommandLine& options,
                           std::size_t option, std::int32_t usual) {
    if (!options.has(option)) return usual;
    std::int32_t digits = usual;
    if (!parse_whole_number(options.value(option), fewest_digits, most_digits, digits))
        refuse_argument(program, "--digits takes a whole number from 4 to 17, not",
                        options.value(option));
    return digits;
}

Outcome strict_stop(bool strict) {
    const std::int32_t count = textio::diagnostics_written();
    if (!strict || count == 0) return {};
    return failure(
        "\n Stopped by --strict after %ld %s on standard error: no output file was written. \n",
        count, count == 1 ? "diagnostic" : "diagnostics");
}

}  // namespace programs
