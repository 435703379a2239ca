// The file-status report "file_check.txt" and its shorter console table.
#pragma once

#include "instream.h"
#include "output.h"
#include "srs_set.h"

namespace kestov {

// Reads the names again from the (rewound) list, writes one report line and
// one console line per spectrum and closes the report. A list that cannot be
// read or a report that cannot be written whole ends the run.
void write_file_status(textio::OutStream& console, textio::InStream& list,
                       textio::OutStream& report, const SpectrumSet& set);

}  // namespace kestov
