// The file-status report "file_check.txt" and its shorter console table.
#pragma once

#include <string>

#include "file_list.h"
#include "output.h"
#include "run_end.h"
#include "srs_set.h"

namespace kestov {

// Writes one report line and one console line per spectrum, `names` in list
// order, then `method_line` when it is not empty, and closes the report; a
// report that cannot be written whole is a failure.
programs::Outcome write_file_status(textio::OutStream& console, const programs::FileName* names,
                                    textio::OutStream& report, const SpectrumSet& set,
                                    const std::string& method_line);

}  // namespace kestov
