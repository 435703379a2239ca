// The fixed names of KESTOV: the program's own, as its diagnostics begin,
// and those of its report, result and picture files.
#pragma once

#include "output.h"

namespace kestov {

constexpr char program_name[] = "KESTOV";

constexpr char report_file_name[] = "file_check.txt";
constexpr char result_file_name[] = "KESTOV.txt";
constexpr char plot_file_name[] = "KESTOV.svg";  // with --plot only

// An output file that could not be written whole (a full disk):
// " Failed to write file: NAME ", then exit status 1, as morvill does.
[[noreturn]] void fail_to_write(textio::OutStream& console, const char* file_name);

}  // namespace kestov
