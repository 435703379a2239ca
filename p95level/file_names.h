// The fixed names of KESTOV's report and result files.
#pragma once

namespace kestov {

constexpr char report_file_name[] = "file_check.txt";
constexpr char result_file_name[] = "KESTOV.txt";

}  // namespace kestov
