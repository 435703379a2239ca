#include "load_histories.h"

#include <atomic>
#include <memory>

namespace morvill {

namespace {

// Lives until the process ends: the list is never read again, but it stays
// open like the tables it filled.
textio::InStream list;
textio::FileName names[table_rows];

enum class RowFailure { none, cannot_open, too_many_samples, read_error };

struct RowLoad {
    RowFailure failure;
    std::int32_t samples;
};
RowLoad row_loads[table_rows];

// The pairs go straight into the table slots, so a lone trailing number
// gives one more sample whose amplitude keeps the table's 0. Each row is
// filled by one thread only.
RowLoad load_row(textio::InStream& data, std::int32_t row, HistorySet& histories) {
    RowLoad load{};
    if (!data.open_file(names[row])) {
        load.failure = RowFailure::cannot_open;
        return load;
    }
    double* time = histories.time[row];
    double* amp = histories.amp[row];
    std::int32_t n = 0;
    while (textio::read_pair(data, time[n], amp[n]) > 0) {
        ++n;
        if (n == row_samples) {
            load.failure = RowFailure::too_many_samples;
            break;
        }
    }
    if (load.failure == RowFailure::none && data.read_failed()) load.failure = RowFailure::read_error;
    data.close();
    load.samples = n;
    return load;
}

// Loads rows [0, files) on `threads` threads; rows past a known failure
// are left unread, since the run ends at the first failure in list order.
void load_rows(std::int32_t threads, std::int32_t files, HistorySet& histories) {
    auto readers = std::make_unique<textio::InStream[]>(threads);
    std::atomic<std::int32_t> first_failure{files};
    textio::for_each_item(threads, files, [&](std::int32_t row, std::int32_t worker) {
        if (row > first_failure.load()) return;
        row_loads[row] = load_row(readers[worker], row, histories);
        if (row_loads[row].failure == RowFailure::none) return;
        for (std::int32_t seen = first_failure.load(); row < seen;)
            if (first_failure.compare_exchange_weak(seen, row)) break;
    });
}

}  // namespace

void load_histories(textio::OutStream& console, HistorySet& histories,
                    const textio::CommandLine& options) {
    textio::print(console, "\n ref 3 \n");
    if (!textio::open_list(console, list)) textio::fail_exit();
    textio::print(console, " File: %s opened. \n", textio::list_file_name);

    const textio::NameList got = textio::read_list_names(list, names, table_rows);
    load_rows(textio::loading_threads(options, names, got.count), got.count, histories);

    histories.nfiles = 0;
    for (std::int32_t row = 0; row < got.count; ++row) {
        const RowLoad& load = row_loads[row];
        if (load.failure == RowFailure::cannot_open) {
            textio::report_cannot_open(console, names[row]);
            textio::fail_exit();
        }
        if (load.failure == RowFailure::too_many_samples) {
            textio::print(console, "\n error 2 \n");
            textio::fail_exit();
        }
        if (load.failure == RowFailure::read_error) textio::fail_to_read_file(console, names[row]);
        histories.samples[row] = load.samples;
        if (load.samples - 1 > histories.nmax) histories.nmax = load.samples - 1;
        ++histories.nfiles;
        if (histories.nfiles == table_rows) {
            textio::print(console, "\n error 1 \n");
            textio::print(console, "\n maximum file limit exceeded. \n");
            textio::fail_exit();
        }
    }
    // The list's own read error comes after the names read before it.
    if (list.read_failed()) textio::fail_to_read_list(console, textio::list_file_name);
    if (got.too_long_at > 0) {
        textio::report_name_too_long(console, got.too_long_at);
        textio::fail_exit();
    }
}

}  // namespace morvill
