// Reads files.in and every time history it names into the tables.
#pragma once

#include "command_line.h"
#include "file_list.h"
#include "history_set.h"
#include "output.h"

namespace morvill {

// Fills `histories`, which must be zero-filled (static storage), and sets
// nfiles and nmax. Ends the run with its messages when a file cannot be
// opened or read, or a table is full. The files are read on the threads that
// `options` and their sizes call for; every result and message is that of
// reading them one after the other.
void load_histories(textio::OutStream& console, HistorySet& histories,
                    const programs::CommandLine& options);

// The names of the loaded histories, in list order.
const programs::FileName* history_names();

// Says on standard error which histories after the first have a time step
// of their own (from their first four intervals) more than 1 % away from dt.
void report_other_time_steps(const HistorySet& histories, double dt);

}  // namespace morvill
