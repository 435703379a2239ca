#include "output.h"

#include "console.h"
#include "internal/temporary_plumbing.h"

#ifdef _WIN32
#include <io.h>
#define textio_isatty _isatty
#define textio_fileno _fileno
#define textio_close ::_close
#else
#include <unistd.h>
#define textio_isatty isatty
#define textio_fileno fileno
#define textio_close ::close
#endif

namespace textio {

namespace {
constexpr std::size_t file_buffer_size = 1 << 16;
}

OutStream::~OutStream() {
    if (!console_) close();
}

bool OutStream::create(const char* name) {
    close();
    file_ = std::fopen(name, "w");
    if (!file_) return false;
    std::setvbuf(file_, nullptr, _IOFBF, file_buffer_size);
    return true;
}

bool OutStream::adopt_temporary(int descriptor) {
    close();
#ifdef _WIN32
    file_ = _fdopen(descriptor, "w");
#else
    file_ = fdopen(descriptor, "w");
#endif
    if (!file_) {
        textio_close(descriptor);
        return false;
    }
    temporary_ = true;
    std::setvbuf(file_, nullptr, _IOFBF, file_buffer_size);
    return true;
}

void OutStream::open_console() {
    file_ = stdout;
    console_ = true;
    // A terminal shows each message as soon as it is written, so a prompt
    // is visible before its answer is read; redirected output stays buffered
    // and is complete when the process ends.
    flush_each_message_ = textio_isatty(textio_fileno(stdout)) != 0;
    if (!flush_each_message_) std::setvbuf(stdout, nullptr, _IOFBF, file_buffer_size);
}

bool OutStream::close() {
    if (!file_ || console_) return true;
    bool ok = std::ferror(file_) == 0;
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    temporary_ = false;
    return ok;
}

void OutStream::write(const char* text, std::size_t length) {
#ifdef _WIN32
    if (temporary_ && internal::interrupt_requested()) {
        internal::abandon_temporary_file(file_);
        file_ = nullptr;
        return;
    }
#endif
    if (file_ && length) std::fwrite(text, 1, length, file_);
}

void OutStream::end_message() {
    if (flush_each_message_) std::fflush(file_);
}

bool standard_error_is_terminal() { return textio_isatty(textio_fileno(stderr)) != 0; }

void write_standard_error(const char* text, std::size_t length) {
    std::fwrite(text, 1, length, stderr);
    std::fflush(stderr);
}

}  // namespace textio
