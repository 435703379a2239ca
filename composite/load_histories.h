// Reads files.in and every time history it names into the tables.
#pragma once

#include "history_set.h"
#include "textio.h"

namespace morvill {

// Fills `histories`, which must be zero-filled (static storage), and sets
// nfiles and nmax. Ends the run with its messages when a file cannot be
// opened or read, or a table is full.
void load_histories(textio::OutStream& console, HistorySet& histories);

}  // namespace morvill
