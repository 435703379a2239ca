// Output: text-mode files and the console, the formatter's messages on
// them, and files written whole under a temporary name.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "format.h"

namespace textio {

class OutStream;
struct TemporaryName;
bool create_temporary_file(OutStream& out, const char* target, TemporaryName& name);

// A text-mode output file (each "\n" becomes the platform's line end), or the
// console. Writes go through the C library's buffer, so they reach the file
// at the latest when the file is closed or the process ends. The console is
// flushed after every message when it is a terminal and left buffered when
// standard output is redirected. A write the system refuses (a full disk)
// sets the file's error indicator, which stays set; close() reports it, so
// checking the close checks every write.
class OutStream {
public:
    OutStream() = default;
    OutStream(const OutStream&) = delete;
    OutStream& operator=(const OutStream&) = delete;
    ~OutStream();

    bool create(const char* name);  // create or truncate; false on failure
    // The file `target` without ever opening what is there now: `target` is
    // first replaced by an empty file (a link, hard or symbolic, is replaced
    // and not followed, and a FIFO is never opened), then the text is
    // written under a temporary name and put in its place by close(), so
    // two runs at once never mix one file. A stream destroyed before close()
    // leaves the empty file. False on failure, with errno set.
    bool create_in_place_of(const char* target);
    void open_console();
    // false when any write or the close itself failed (then a file of
    // create_in_place_of stays empty)
    bool close();
    bool is_open() const { return file_ != nullptr; }

    void write(const char* text, std::size_t length);
    void end_message();  // one print call ends here

private:
    friend bool create_temporary_file(OutStream& out, const char* target, TemporaryName& name);
    // Takes over the descriptor of a temporary file just created.
    bool adopt_temporary(int descriptor, int slot);
    void abandon();  // closes and removes an uncommitted temporary file

    std::FILE* file_ = nullptr;
    bool console_ = false;
    bool flush_each_message_ = false;
    int temporary_slot_ = -1;  // the clean-up slot of a temporary file
    std::string in_place_name_;  // create_in_place_of: the temporary's name
    std::string in_place_target_;
};

// Writes one message to the stream; on the console it is one message.
void print_args(OutStream& out, const char* format, const FormatArg* args,
                std::size_t arg_count);

template <class... Args>
void print(OutStream& out, const char* format, const Args&... args) {
    const FormatArg list[] = {FormatArg(args)..., FormatArg(std::int32_t{0})};
    print_args(out, format, list, sizeof...(Args));
}

// A file written whole under a temporary name beside its target, then put
// in its place in one step (see replace_file), so the target always holds a
// whole file. The name is new and unpredictable for every write
// ("TARGET.PID-RANDOM.tmp") and is created exclusively; while the file
// exists, every signal that ends the process and can be caught (Ctrl+C, a
// termination request, a closed terminal, Ctrl+\, a timer, ...) removes it
// before the process ends. A few temporary files may exist at a time.
// On failure `error` holds the system's reason (errno).
constexpr std::size_t temporary_name_capacity = 300;
struct TemporaryName {
    char text[temporary_name_capacity];
    int slot = -1;
    int error = 0;
};
bool create_temporary_file(OutStream& out, const char* target, TemporaryName& name);
// Closes `out` and puts the file in place of `target`, with the permission
// bits `target` had; on any failure the temporary file is removed and false
// returned. A write-protected `target` (a regular file without its owner's
// write permission) is not replaced: errno is EACCES.
bool commit_temporary_file(OutStream& out, const TemporaryName& name, const char* target);

// Replaces `target` by `source` in one step, so a reader of `target` sees
// either the old or the new file, never a partial one. On failure the source
// file is removed and false is returned.
bool replace_file(const char* source, const char* target);

// A regular file without its owner's write permission (read-only on
// Windows): the programs do not replace it.
bool is_write_protected(const char* name);

// The system's words for an errno value, for a diagnostic.
std::string system_reason(int error);

}  // namespace textio
