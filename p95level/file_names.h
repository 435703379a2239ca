// The fixed names of KESTOV's report, result and picture files.
#pragma once

namespace kestov {

constexpr char report_file_name[] = "file_check.txt";
constexpr char result_file_name[] = "KESTOV.txt";
constexpr char plot_file_name[] = "KESTOV.svg";  // with --plot only

}  // namespace kestov
