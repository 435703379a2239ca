// The fixed names of KESTOV's list, report, result and picture files.
#pragma once

namespace kestov {

constexpr char list_file_name[] = "files.in";
constexpr char report_file_name[] = "file_check.txt";
constexpr char result_file_name[] = "KESTOV.txt";
constexpr char plot_file_name[] = "KESTOV.svg";  // with --plot only

}  // namespace kestov
