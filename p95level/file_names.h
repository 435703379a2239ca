// The fixed names of KESTOV: the program's own, as its diagnostics begin,
// and those of its report, result and picture files.
#pragma once

namespace kestov {

constexpr char program_name[] = "KESTOV";

constexpr char report_file_name[] = "file_check.txt";
constexpr char result_file_name[] = "KESTOV.txt";
constexpr char plot_file_name[] = "KESTOV.svg";  // with --plot only

}  // namespace kestov
