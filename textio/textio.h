// Shared reading, formatting, answer and key-wait layer of KESTOV and morvill.
//
// Everything here is stateless apart from the streams the caller owns: the
// readers and the formatter work on the InStream / OutStream passed to them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <atomic>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace textio {

// ---------------------------------------------------------------------------
// Input streams

// The whitespace of every reader: tab, LF, vertical tab, form feed, CR and
// space, and no other byte (none of 128..255, whatever the locale).
inline bool is_whitespace(int byte) { return byte == ' ' || (byte >= '\t' && byte <= '\r'); }
//
// Data and list files are read in binary mode through a private buffer, so a
// CR is plain whitespace and no byte (Ctrl-Z, 128..255) ends the input early.
// Standard input is read with the platform's raw read, which on a terminal
// returns one typed line at a time; the unread rest of a line stays in the
// buffer for the next answer.
//
// A read error (what the system reports as an I/O error, not the end of the
// data) ends the input as well: the bytes read before it are delivered, then
// peek() is -1 as at the end, and read_failed() tells the two apart.
class InStream {
public:
    // A source of bytes: reads up to `size` bytes into `into` and returns
    // how many; 0 at the end of the data. A read error sets `failed` (the
    // bytes read before it may be returned with it).
    using ReadBytes = std::size_t (*)(void* context, char* into, std::size_t size, bool& failed);

    InStream() = default;
    InStream(const InStream&) = delete;
    InStream& operator=(const InStream&) = delete;
    ~InStream();

    // false when the file cannot be opened, or names a folder (refused
    // alike on every platform).
    bool open_file(const char* name);
    void open_standard_input();
    // The bytes of `read` instead of a file's (a test seam: a source that
    // fails where a file cannot be made to). rewind() starts the buffer
    // again but does not rewind the source.
    void open_source(ReadBytes read, void* context);
    void rewind();  // the next read starts again at the first byte
    void close();
    bool is_open() const { return source_ != Source::none; }

    // True once a read of the input has failed: it ended at a read error,
    // not at its end. Kept after close(), cleared by the next open or rewind.
    bool read_failed() const { return read_failed_; }

    // Byte access for the scanners: peek() is -1 at the end of the input.
    int peek() {
        if (pos_ == end_ && !refill()) return -1;
        return static_cast<unsigned char>(buffer_[pos_]);
    }
    void advance() { ++pos_; }

    // Skips whitespace, line ends included, reading on as needed; false when
    // only whitespace remained before the end of the input.
    bool skip_whitespace() {
        for (int byte = peek(); byte >= 0; byte = peek()) {
            if (!is_whitespace(byte)) return true;
            advance();
        }
        return false;
    }

    // Contiguous look-ahead: makes at least `want` bytes available from the
    // current position when the input holds them, growing the buffer if a
    // single token needs more; returns the bytes available.
    std::size_t look_ahead(std::size_t want);
    const char* current() const { return buffer_.data() + pos_; }
    std::size_t buffered() const { return end_ - pos_; }  // without reading more
    void skip(std::size_t n) { pos_ += n; }

    // Bytes consumed since the stream was opened or rewound: in a file, the
    // position of the next byte to read.
    std::uint64_t offset() const { return dropped_ + pos_; }

private:
    enum class Source { none, file, standard_input, custom };
    void start(Source source, ReadBytes read, void* context);
    bool refill();

    Source source_ = Source::none;
    std::FILE* file_ = nullptr;
    ReadBytes read_ = nullptr;
    void* context_ = nullptr;
    std::string buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    std::uint64_t dropped_ = 0;  // bytes consumed and no longer in the buffer
    bool at_end_ = false;
    bool read_failed_ = false;
};

// ---------------------------------------------------------------------------
// Readers

// Result of read_list_name: the list is exhausted, a name was copied, or the
// name did not fit the buffer (it is consumed all the same).
enum class ListName { end, name, too_long };

// "%s": skips whitespace (bytes 9..13 and 32), copies the next run of other
// bytes into buffer[0..capacity-1) and terminates it with a zero byte.
ListName read_list_name(InStream& list, char* buffer, std::size_t capacity);

template <std::size_t N>
ListName read_list_name(InStream& list, char (&buffer)[N]) {
    return read_list_name(list, buffer, N);
}

// Result of one numeric conversion.
enum class Scan { converted, failed, end };

// One "%lf" conversion: skips whitespace and converts one number into x.
// failed: the byte that cannot start a number stays unread (a sign or point
// read before it is consumed); end: only whitespace remained.
Scan scan_number(InStream& in, double& x);

// "%lf %lf": 2 both assigned, 1 only x, 0 first conversion failed, -1 end.
int read_pair(InStream& in, double& x, double& y);

// A data file written in three or more columns reads without a fault, its
// columns mixed into the pairs. Looks at the first line that is not blank,
// without consuming anything: its number (from 1) when it begins with more
// than two numbers, 0 otherwise.
std::int32_t first_line_with_more_than_two_numbers(InStream& in);

// Prompted answers from the one continuous standard-input stream. A failed
// conversion or the end of input leaves the target unchanged and returns
// false.
bool read_answer(InStream& answers, std::int32_t& target);  // "%d", "%ld"
bool read_answer(InStream& answers, double& target);        // "%lf"

// The answers of a run, read as read_answer does, with one diagnostic on
// standard error for an answer that is not a number (it names the prompt,
// what was typed and the value kept) and for one that stops early, inside
// what was typed ("2.5" to a whole number). The end of input says nothing.
class AnswerReader {
public:
    explicit AnswerReader(const char* program);
    // false when the input ended before an answer (the target unchanged).
    bool read(const char* prompt, std::int32_t& target);
    bool read(const char* prompt, double& target);
    // The line of standard input the last answer stood on, from 1.
    std::int32_t line() const { return line_; }

private:
    // Skips whitespace as the conversion would, counting line ends, and
    // keeps a copy of what was typed there; false at the end of input.
    bool reach_answer(std::string& typed);

    InStream in_;
    const char* program_;
    std::int32_t line_ = 1;
};

// ---------------------------------------------------------------------------
// Output streams and the formatter

// A text-mode output file (each "\n" becomes the platform's line end), or the
// console. Writes go through the C library's buffer, so they reach the file
// at the latest when the file is closed or the process ends, also through
// fail_exit. The console is flushed after every message when it is a
// terminal and left buffered when standard output is redirected. A write
// the system refuses (a full disk) sets the file's error indicator, which
// stays set; close() reports it, so checking the close checks every write.
class OutStream {
public:
    OutStream() = default;
    OutStream(const OutStream&) = delete;
    OutStream& operator=(const OutStream&) = delete;
    ~OutStream();

    bool create(const char* name);  // create or truncate; false on failure
    // Takes over a file descriptor that create_temporary_file opened.
    bool adopt_temporary(int descriptor);
    void open_console();
    bool close();  // false when any write or the close itself failed
    bool is_open() const { return file_ != nullptr; }

    void write(const char* text, std::size_t length);
    void end_message();  // one print call ends here

private:
    std::FILE* file_ = nullptr;
    bool console_ = false;
    bool flush_each_message_ = false;
    bool temporary_ = false;
};

// A file written whole under a temporary name beside its target, then put
// in its place in one step (see replace_file), so the target always holds a
// whole file. The name is new for every write ("TARGET.PID-N.tmp") and is
// created exclusively; while the file exists, an interrupt (Ctrl+C, a
// termination request, a closed terminal) removes it before the process
// ends. One temporary file at a time.
constexpr std::size_t temporary_name_capacity = 300;
struct TemporaryName {
    char text[temporary_name_capacity];
};
bool create_temporary_file(OutStream& out, const char* target, TemporaryName& name);
// Closes `out` and puts the file in place of `target`; on any failure the
// temporary file is removed and false returned.
bool commit_temporary_file(OutStream& out, const TemporaryName& name, const char* target);

// Windows: a console event asked the process to end; a temporary file being
// written is given up (abandon_temporary_file) instead of finished.
bool interrupt_requested();
void abandon_temporary_file(std::FILE* file);

// Standard error, for what never belongs to the console dialogue: a
// progress line for a person watching a terminal, and the diagnostics.
bool standard_error_is_terminal();
void write_standard_error(const char* text, std::size_t length);

// One formatter argument: %d/%ld take a 32-bit integer, %e/%f/%lf/%g a
// double, %s a zero-terminated string.
struct FormatArg {
    enum class Kind { integer, real, text };
    Kind kind;
    union {
        std::int32_t integer;
        double real;
        const char* text;
    };
    FormatArg(std::int32_t v) : kind(Kind::integer), integer(v) {}
    FormatArg(double v) : kind(Kind::real), real(v) {}
    FormatArg(const char* v) : kind(Kind::text), text(v) {}
};

// printf-style formatting with the system's two number rules: exponents
// always carry a sign and three digits, and the printed digits come from the
// value's exact decimal expansion cut to 17 significant digits, rounded half
// away from zero, then rounded half away from zero again to the precision.
// Infinities and NaN print as inf, -inf and nan. Conversions: %% %s %d %ld
// %i %e %E %f %lf %F %g %G, flags - + space 0 #, width and precision.
// Returns the number of characters the whole output needs; at most
// `capacity` - 1 of them are stored, followed by a zero byte.
std::size_t format_to(char* buffer, std::size_t capacity, const char* format,
                      const FormatArg* args, std::size_t arg_count);

// Writes one message to the stream; on the console it is one message.
void print_args(OutStream& out, const char* format, const FormatArg* args,
                std::size_t arg_count);

template <class... Args>
void print(OutStream& out, const char* format, const Args&... args) {
    const FormatArg list[] = {FormatArg(args)..., FormatArg(std::int32_t{0})};
    print_args(out, format, list, sizeof...(Args));
}

// Convenience for tests and tools: the formatted text as a string.
template <class... Args>
std::string format(const char* format_text, const Args&... args) {
    const FormatArg list[] = {FormatArg(args)..., FormatArg(std::int32_t{0})};
    std::string text(format_to(nullptr, 0, format_text, list, sizeof...(Args)), '\0');
    format_to(text.data(), text.size() + 1, format_text, list, sizeof...(Args));
    return text;
}

// ---------------------------------------------------------------------------
// Diagnostics: what went wrong, for the user, on standard error

// One line "PROGRAM: TEXT" on standard error, TEXT formatted as by print;
// the console output and the files never see it.
void diagnose_args(const char* program, const char* format, const FormatArg* args,
                   std::size_t arg_count);

template <class... Args>
void diagnose(const char* program, const char* format, const Args&... args) {
    const FormatArg list[] = {FormatArg(args)..., FormatArg(std::int32_t{0})};
    diagnose_args(program, format, list, sizeof...(Args));
}

// How many diagnostics the run has written so far (--strict ends a run
// that has written any before its output files).
std::int32_t diagnostics_written();

// Under --strict, after a diagnostic: the console message that the run
// stops before any output file is written; true when the caller is to end
// the run (with exit status 1).
bool strict_stop(OutStream& console, bool strict);

// Up to 16 bytes of `bytes`, ending before a line end, in double quotes;
// a byte other than printable ASCII as \xHH, a quote or backslash escaped,
// and "..." after the closing quote when the line goes on.
std::string quoted_text(const char* bytes, std::size_t length);

// A place in a data file, worked out by reading the file again: its line
// and column (from 1, columns in bytes) and the text from there, quoted.
// Line 0 when the file can no longer be read.
struct FilePlace {
    std::int32_t line = 0;
    std::int32_t column = 0;
    std::string quoted;
};
FilePlace place_in_file(const char* name, std::uint64_t offset);

// "NAME:LINE", or the name alone for line 0.
std::string line_location(const char* name, std::int32_t line);

// The offset of the first number of pair `index` (from 0) of a pair file,
// counted as read_pair takes them (a lone trailing number is a pair).
std::uint64_t pair_offset(const char* name, std::int32_t index);

// The diagnostics of a data file that both programs read: its numbers end
// at `offset`, before the end of the file, after `pairs` pairs; its first
// line holds more than two numbers.
void report_reading_stopped(const char* program, const char* name, std::uint64_t offset,
                            std::int32_t pairs);
void report_more_than_two_columns(const char* program, const char* name, std::int32_t line);

// ---------------------------------------------------------------------------
// Command line

// Options beyond the common --threads, --help and --version that a program
// takes; the others are refused as unknown.
enum : unsigned {
    option_plot = 1u,
    option_refine = 2u,
    option_no_wait = 4u,
    option_strict = 8u,
    option_digits = 16u,
    option_model = 32u,           // KESTOV's distribution answer
    option_search_answers = 64u,  // morvill's --shift, --trials, --inversion
    option_draws = 128u,
};

struct ProgramInfo {
    const char* name;  // as the user types it, for messages and --version
    const char* help;  // the whole --help text
    unsigned accepts;  // the option_ bits above
};

// An answer given as an option is not asked for; an empty one is asked.
struct CommandLine {
    std::int32_t threads = 0;  // 0: as many as the machine and the work allow
    bool plot = false;
    bool refine = false;
    bool no_wait = false;      // no key wait anywhere, not even after a failure
    bool strict = false;       // a diagnostic ends the run before any output file
    std::int32_t digits = 0;   // significant digits of the result files; 0: as always
    std::optional<std::int32_t> distribution;  // 1 normal, 2 lognormal
    std::optional<double> max_shift;
    std::optional<std::int32_t> trials;
    std::optional<std::int32_t> inversion;     // 1 yes, 2 no
    bool draws = false;        // morvill: composite_draws.txt beside composite.out
};

// --help and --version print to standard output and end the process with
// status 0; a usage error prints one line to standard error and ends it with
// status 2. Both happen before any file is touched.
CommandLine parse_command_line(int argc, char** argv, const ProgramInfo& program);

// The threads worth starting for `work_items` independent pieces of work:
// the requested count, or the machine's hardware threads, never more than
// there are pieces, at least one.
std::int32_t worker_threads(const CommandLine& options, std::int32_t work_items);

// ---------------------------------------------------------------------------
// Console and process

// Makes all console output visible, then takes one key press from the
// console device itself (never from standard input) with the console in raw
// mode, and restores the previous console settings. Returns at once when no
// console is attached.
void wait_for_key();

// The key waits of the run, on unless the program was started with
// --no-wait: then wait_for_key only makes the output visible, and a failure
// does not hold a console of its own either, so a batch job started from a
// terminal or a double-click never stops for a key.
void set_key_waits(bool enabled);
bool key_waits_enabled();

// Ends the process with exit status 1; output is flushed and open files are
// closed by the normal end of the process. A console window made for this
// process alone (Windows, started by a double-click) closes with it, so when
// the failure has not waited for a key already, "Press any key to exit."
// and a key wait come first there; a console that another program owns
// (cmd, PowerShell, a terminal) is never held.
enum class KeyWait { not_yet, done };
[[noreturn]] void fail_exit(KeyWait wait = KeyWait::not_yet);

// Windows: whether the console was made for this process alone; always
// false elsewhere.
bool console_is_own();
// Writes "Press any key to exit." to that console itself (standard output
// may be redirected even then) and waits for a key.
void hold_own_console();

// Replaces `target` by `source` in one step, so a reader of `target` sees
// either the old or the new file, never a partial one. On failure the source
// file is removed and false is returned.
bool replace_file(const char* source, const char* target);

// ---------------------------------------------------------------------------
// The list of data files

extern const char* const list_file_name;  // "files.in"
constexpr std::int32_t max_name_length = 259;
using FileName = char[max_name_length + 1];

// Opens "files.in"; on failure prints its message and returns false.
bool open_list(OutStream& console, InStream& list);

// Names read from the list: the first `count` fit; too_long_at is the
// position (from 1) of a name that did not fit, 0 when none did.
struct NameList {
    std::int32_t count = 0;
    std::int32_t too_long_at = 0;
};

// Reads names until the end of the list, a name too long or `capacity`
// names, whichever comes first.
NameList read_list_names(InStream& list, FileName* names, std::int32_t capacity);

// The threads worth starting to read the files names[0 .. count): as asked,
// or by default as many as the machine has, one per file at most and none
// beyond the first for a few small files.
std::int32_t loading_threads(const CommandLine& options, const FileName* names,
                             std::int32_t count);

// The messages of a data file that cannot be opened (with the key wait) and
// of a name too long; the caller ends the run.
void report_cannot_open(OutStream& console, const char* name);
void report_name_too_long(OutStream& console, std::int32_t position);

// ---------------------------------------------------------------------------
// Work on several threads

// Calls work(item, worker) once for every item in [0, items), on `threads`
// threads: the calling one (worker 0) and up to threads - 1 started here
// (never more threads than items), which have ended when this returns.
// Items are taken in increasing order, so a caller that stops early can
// tell which items were never started.
template <class Work>
void for_each_item(std::int32_t threads, std::int32_t items, Work&& work) {
    std::atomic<std::int32_t> next{0};
    auto run = [&](std::int32_t worker) {
        for (std::int32_t item = next++; item < items; item = next++) work(item, worker);
    };
    std::vector<std::thread> started;
    for (std::int32_t worker = 1; worker < threads && worker < items; ++worker)
        started.emplace_back(run, worker);
    run(0);
    for (std::thread& thread : started) thread.join();
}

// for_each_item for work that can fail: work(item, worker) returns true when
// the item failed, and items after a known failure are not started, since
// the first failure in order ends the run. Returns that item, or `items`.
template <class Work>
std::int32_t for_each_item_until_failure(std::int32_t threads, std::int32_t items, Work&& work) {
    std::atomic<std::int32_t> first_failure{items};
    for_each_item(threads, items, [&](std::int32_t item, std::int32_t worker) {
        if (item > first_failure.load()) return;
        if (!work(item, worker)) return;
        for (std::int32_t seen = first_failure.load(); item < seen;)
            if (first_failure.compare_exchange_weak(seen, item)) break;
    });
    return first_failure.load();
}

// ---------------------------------------------------------------------------
// Read errors
//
// An input that ended at a read error (InStream::read_failed), in the words
// of a file that cannot be opened: the list ends the run at once, a data
// file after the key wait. Both end with exit status 1.
[[noreturn]] void fail_to_read_list(OutStream& console, const char* list_name);
[[noreturn]] void fail_to_read_file(OutStream& console, const char* file_name);

}  // namespace textio
