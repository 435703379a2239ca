// Output files written whole under a temporary name and then put in place.
//
// The temporary name is new for every write and created exclusively, so no
// file or link planted under a predictable name is ever followed. While it
// exists, an interrupt (Ctrl+C, a termination request, a closed terminal)
// removes it before the process ends, so no half-written file is left. The
// same handlers clear a progress line left on the terminal.
#include "console.h"
#include "internal/temporary_plumbing.h"
#include "output.h"

#include <cerrno>
#include <csignal>
#include <cstdio>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace textio {

namespace {

// Attempts at a fresh name when one is taken (a leftover of a killed run).
constexpr int name_attempts = 100;

// The one temporary file that may exist at a time, for the handlers.
char active_name[temporary_name_capacity];
volatile std::sig_atomic_t active = 0;
// The characters of the progress line on the screen, for the handlers.
volatile std::sig_atomic_t progress_shown = 0;

// Only calls a signal handler may make.
void write_error_raw(const char* text, int length) {
#ifdef _WIN32
    _write(2, text, static_cast<unsigned>(length));
#else
    while (length > 0) {
        ssize_t written = write(STDERR_FILENO, text, static_cast<std::size_t>(length));
        if (written <= 0) return;
        text += written;
        length -= static_cast<int>(written);
    }
#endif
}

void clear_progress_from_handler() {
    int left = progress_shown;
    if (left <= 0) return;
    static const char spaces[] = "                                ";
    constexpr int spaces_length = sizeof spaces - 1;
    write_error_raw("\r", 1);
    for (; left > 0; left -= spaces_length)
        write_error_raw(spaces, left < spaces_length ? left : spaces_length);
    write_error_raw("\r", 1);
    progress_shown = 0;
}

int process_id() {
#ifdef _WIN32
    return _getpid();
#else
    return static_cast<int>(getpid());
#endif
}

int create_exclusive(const char* name) {
#ifdef _WIN32
    return _open(name, _O_CREAT | _O_EXCL | _O_WRONLY | _O_TEXT, _S_IREAD | _S_IWRITE);
#else
    return open(name, O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
#endif
}

#ifdef _WIN32
volatile LONG interrupted = 0;

// Runs on a thread of its own while the main thread may be writing: the
// open file cannot be deleted from here, so the writer is asked to give it
// up (see OutStream::write), and is given a moment to do so.
BOOL WINAPI on_console_event(DWORD) {
    InterlockedExchange(&interrupted, 1);
    clear_progress_from_handler();
    for (int waited = 0; active && waited < 50; ++waited) Sleep(10);
    return FALSE;  // the default handler ends the process
}

void install_handlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    SetConsoleCtrlHandler(on_console_event, TRUE);
}
#else
constexpr int handled_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void on_signal(int signal_number) {
    if (active) unlink(active_name);
    clear_progress_from_handler();
    // The default action, so the process ends as the signal asked and its
    // parent sees that it did.
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

void install_handlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    for (int signal_number : handled_signals) {
        struct sigaction current;
        if (sigaction(signal_number, nullptr, &current) != 0) continue;
        // An ignored signal (nohup) stays ignored.
        if (current.sa_handler != SIG_DFL) continue;
        struct sigaction handler = {};
        handler.sa_handler = on_signal;
        sigemptyset(&handler.sa_mask);
        sigaction(signal_number, &handler, nullptr);
    }
}
#endif

}  // namespace

void note_progress_line(std::size_t shown_length) {
    install_handlers();
    constexpr std::size_t longest = 1000;  // far beyond any progress line
    progress_shown = static_cast<std::sig_atomic_t>(shown_length < longest ? shown_length : longest);
}

namespace internal {

bool interrupt_requested() {
#ifdef _WIN32
    return interrupted != 0;
#else
    return false;
#endif
}

void abandon_temporary_file(std::FILE* file) {
    std::fclose(file);
    std::remove(active_name);
    active = 0;
#ifdef _WIN32
    // The console handler ends the process once the file is gone.
    for (;;) Sleep(INFINITE);
#endif
}

}  // namespace internal

bool create_temporary_file(OutStream& out, const char* target, TemporaryName& name) {
    install_handlers();
    static int serial = 0;
    for (int attempt = 0; attempt < name_attempts; ++attempt) {
        const FormatArg args[] = {target, static_cast<std::int32_t>(process_id()),
                                  static_cast<std::int32_t>(serial++)};
        if (format_to(name.text, sizeof name.text, "%s.%ld-%ld.tmp", args, 3) >= sizeof name.text)
            return false;
        // The handlers see the name before the file exists: removing a name
        // that is not there yet does no harm.
        for (std::size_t i = 0; i < sizeof active_name; ++i) active_name[i] = name.text[i];
        active = 1;
        int fd = create_exclusive(name.text);
        if (fd >= 0) return out.adopt_temporary(fd);
        active = 0;
        if (errno != EEXIST) return false;
    }
    return false;
}

bool commit_temporary_file(OutStream& out, const TemporaryName& name, const char* target) {
    bool ok = out.close();
    if (ok) {
        ok = replace_file(name.text, target);  // removes the temporary on failure
    } else {
        std::remove(name.text);
    }
    active = 0;
    return ok;
}

bool replace_file(const char* source, const char* target) {
#ifdef _WIN32
    // rename() refuses an existing target on Windows.
    bool ok = MoveFileExA(source, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
    bool ok = std::rename(source, target) == 0;
#endif
    if (!ok) std::remove(source);
    return ok;
}

}  // namespace textio
