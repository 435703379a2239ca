#include "load_histories.h"

namespace morvill {

namespace {

const char* const list_name = "files.in";

// Lives until the process ends: the list is never read again, but it stays
// open like the tables it filled.
textio::InStream list;
textio::InStream data;
char name[max_name_length + 1];

void open_list(textio::OutStream& console) {
    if (!list.open_file(list_name)) {
        textio::print(console, " Failed to open file: %s \n", list_name);
        textio::fail_exit();
    }
    textio::print(console, " File: %s opened. \n", list_name);
}

[[noreturn]] void fail_to_open(textio::OutStream& console, const char* file_name) {
    textio::print(console, "  Failed to open file: %s \n", file_name);
    textio::print(console, "\n\n  Press any key to exit. \n");
    textio::wait_for_key();
    textio::fail_exit();
}

[[noreturn]] void fail_name_too_long(textio::OutStream& console, std::int32_t position) {
    textio::print(console,
                  "  Name %ld in files.in is too long: at most %ld characters are allowed. \n",
                  position, max_name_length);
    textio::fail_exit();
}

// The pairs go straight into the table slots, so a lone trailing number
// gives one more sample whose amplitude keeps the table's 0.
std::int32_t read_history(textio::OutStream& console, std::int32_t row, HistorySet& histories) {
    double* time = histories.time[row];
    double* amp = histories.amp[row];
    std::int32_t n = 0;
    while (textio::read_pair(data, time[n], amp[n]) > 0) {
        ++n;
        if (n == row_samples) {
            textio::print(console, "\n error 2 \n");
            textio::fail_exit();
        }
    }
    return n;
}

}  // namespace

void load_histories(textio::OutStream& console, HistorySet& histories) {
    textio::print(console, "\n ref 3 \n");
    open_list(console);

    histories.nfiles = 0;
    for (;;) {
        textio::ListName got = textio::read_list_name(list, name);
        if (list.read_failed()) textio::fail_to_read_list(console, list_name);
        if (got == textio::ListName::end) return;
        if (got == textio::ListName::too_long) fail_name_too_long(console, histories.nfiles + 1);

        if (!data.open_file(name)) fail_to_open(console, name);
        std::int32_t n = read_history(console, histories.nfiles, histories);
        if (data.read_failed()) textio::fail_to_read_file(console, name);
        data.close();

        histories.samples[histories.nfiles] = n;
        if (n - 1 > histories.nmax) histories.nmax = n - 1;
        ++histories.nfiles;
        if (histories.nfiles == table_rows) {
            textio::print(console, "\n error 1 \n");
            textio::print(console, "\n maximum file limit exceeded. \n");
            textio::fail_exit();
        }
    }
}

}  // namespace morvill
