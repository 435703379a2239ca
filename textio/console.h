// The console beyond standard output: the key wait, the console window of
// its own that a program started by a double click has (Windows), and
// standard error for what never belongs to the dialogue.
#pragma once

#include <cstddef>

namespace textio {

// Makes all console output visible, then takes one key press from the
// console device itself (never from standard input) with the console in raw
// mode, and restores the previous console settings. Returns at once when no
// console is attached.
void wait_for_key();

// The key waits of the run, on unless the program was started with
// --no-wait: then wait_for_key only makes the output visible, and a failure
// does not hold a console of its own either, so a batch job started from a
// terminal or a double-click never stops for a key.
void set_key_waits(bool enabled);
bool key_waits_enabled();

// A program started with standard input, output or error closed would find
// its first opened file under that number, and read its answers from it or
// write its console or diagnostics into it: each closed one is opened on
// the null device instead. Called first in main.
void open_closed_standard_streams();

// Windows: whether the console was made for this process alone, so it
// closes when the process ends; always false elsewhere.
bool console_is_own();
// Writes "Press any key to exit." to that console itself (standard output
// may be redirected even then) and waits for a key.
void hold_own_console();

// Standard error: a progress line for a person watching a terminal, and the
// diagnostics.
bool standard_error_is_terminal();
void write_standard_error(const char* text, std::size_t length);
// How many characters of a progress line drawn with write_standard_error
// are on the screen (0 once it is cleared). While any are, a signal or a
// console event that ends the run (Ctrl+C, a termination request, a closed
// terminal) clears the line before the process ends.
void note_progress_line(std::size_t shown_length);

}  // namespace textio
