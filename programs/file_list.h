// files.in, the list of data files every program reads: its name, the
// names in it, the threads worth reading them on, and the messages of a
// list or a data file that cannot be used.
#pragma once

#include <cstdint>

#include "command_line.h"
#include "instream.h"
#include "output.h"

namespace programs {

extern const char* const list_file_name;  // "files.in"
constexpr std::int32_t max_name_length = 259;
using FileName = char[max_name_length + 1];

// Opens "files.in"; on failure prints its message and returns false.
bool open_list(textio::OutStream& console, textio::InStream& list);

// Names read from the list: the first `count` fit; too_long_at is the
// position (from 1) of a name that did not fit, 0 when none did.
struct NameList {
    std::int32_t count = 0;
    std::int32_t too_long_at = 0;
};

// Reads names until the end of the list, a name too long or `capacity`
// names, whichever comes first.
NameList read_list_names(textio::InStream& list, FileName* names, std::int32_t capacity);

// The threads worth starting to read the files names[0 .. count): as asked,
// or by default as many as the machine has, one per file at most and none
// beyond the first for a few small files.
std::int32_t loading_threads(const CommandLine& options, const FileName* names,
                             std::int32_t count);

// The messages of a data file that cannot be opened (with the key wait) and
// of a name too long; the caller ends the run.
void report_cannot_open(textio::OutStream& console, const char* name);
void report_name_too_long(textio::OutStream& console, std::int32_t position);

// An input that ended at a read error (InStream::read_failed), in the words
// of a file that cannot be opened: the list ends the run at once, a data
// file after the key wait. Both end with exit status 1.
[[noreturn]] void fail_to_read_list(textio::OutStream& console, const char* list_name);
[[noreturn]] void fail_to_read_file(textio::OutStream& console, const char* file_name);

}  // namespace programs
