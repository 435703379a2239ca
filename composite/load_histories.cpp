#include "load_histories.h"

#include <cmath>
#include <memory>

#include "diagnostics.h"
#include "file_list.h"
#include "output.h"
#include "parallel.h"
#include "program_name.h"
#include "readers.h"
#include "run_end.h"

namespace morvill {

namespace {

// A history's own time step, like dt, is the mean of its first four
// intervals; beyond this share of dt it runs at another rate.
constexpr std::int32_t samples_for_time_step = 5;
constexpr double time_step_tolerance = 0.01;

// Lives until the process ends: the list is never read again, but it stays
// open like the tables it filled.
textio::InStream list;
programs::FileName names[table_rows];

enum class RowFailure { none, cannot_open, too_many_samples, read_error };

struct RowLoad {
    RowFailure failure;
    std::int32_t samples;
    std::int32_t wide_line;  // a first line of more than two numbers, or 0
    bool stopped;            // at a byte that is not a number, before the end
    std::uint64_t stop_offset;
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
    load.wide_line = textio::first_line_with_more_than_two_numbers(data);
    double* time = histories.time[row];
    double* amp = histories.amp[row];
    std::int32_t n = 0;
    int got = 0;
    while ((got = textio::read_pair(data, time[n], amp[n])) > 0) {
        ++n;
        if (n == row_samples) {
            load.failure = RowFailure::too_many_samples;
            break;
        }
    }
    if (load.failure == RowFailure::none && data.read_failed()) load.failure = RowFailure::read_error;
    if (got == 0) {
        load.stopped = true;
        load.stop_offset = data.offset();
    }
    data.close();
    load.samples = n;
    return load;
}

// Loads rows [0, files) on `threads` threads; rows past a known failure
// are left unread, since the run ends at the first failure in list order.
void load_rows(std::int32_t threads, std::int32_t files, HistorySet& histories) {
    auto readers = std::make_unique<textio::InStream[]>(threads);
    textio::for_each_item_until_failure(threads, files, [&](std::int32_t row, std::int32_t worker) {
        row_loads[row] = load_row(readers[worker], row, histories);
        return row_loads[row].failure != RowFailure::none;
    });
}

void report_row(const char* name, const RowLoad& load) {
    if (load.wide_line > 0)
        textio::report_more_than_two_columns(program_name, name, load.wide_line);
    if (load.stopped)
        textio::report_reading_stopped(program_name, name, load.stop_offset, load.samples);
}

[[noreturn]] void fail_too_many_samples(textio::OutStream& console, const char* name) {
    const textio::FilePlace place =
        textio::place_in_file(name, textio::pair_offset(name, row_samples - 1));
    textio::diagnose(program_name,
                     "%s: sample %ld reaches the limit: a history may hold at most %ld samples",
                     textio::line_location(name, place.line).c_str(), row_samples,
                     row_samples - 1);
    textio::print(console, "\n error 2 \n");
    programs::fail_exit();
}

// The line of files.in that holds name `index` (from 0).
std::int32_t list_line_of_name(std::int32_t index) {
    textio::InStream names_again;
    if (!names_again.open_file(programs::list_file_name)) return 0;
    programs::FileName name;
    for (std::int32_t i = 0; i < index; ++i) textio::read_list_name(names_again, name);
    names_again.skip_whitespace();
    const std::uint64_t offset = names_again.offset();
    names_again.close();
    return textio::place_in_file(programs::list_file_name, offset).line;
}

[[noreturn]] void fail_too_many_files(textio::OutStream& console, const char* name) {
    const std::string where =
        textio::line_location(programs::list_file_name, list_line_of_name(table_rows - 1));
    textio::diagnose(program_name, "%s: %s is history %ld; at most %ld histories are allowed",
                     where.c_str(), name, table_rows, table_rows - 1);
    textio::print(console, "\n error 1 \n");
    textio::print(console, "\n maximum file limit exceeded. \n");
    programs::fail_exit();
}

}  // namespace

void load_histories(textio::OutStream& console, HistorySet& histories,
                    const programs::CommandLine& options) {
    textio::print(console, "\n ref 3 \n");
    if (!programs::open_list(console, list)) programs::fail_exit();
    textio::print(console, " File: %s opened. \n", programs::list_file_name);

    const programs::NameList got = programs::read_list_names(list, names, table_rows);
    load_rows(programs::loading_threads(options, names, got.count), got.count, histories);

    histories.nfiles = 0;
    for (std::int32_t row = 0; row < got.count; ++row) {
        const RowLoad& load = row_loads[row];
        if (load.failure == RowFailure::cannot_open) {
            programs::report_cannot_open(console, names[row]);
            programs::fail_exit(programs::KeyWait::done);
        }
        report_row(names[row], load);
        if (load.failure == RowFailure::too_many_samples)
            fail_too_many_samples(console, names[row]);
        if (load.failure == RowFailure::read_error) programs::fail_to_read_file(console, names[row]);
        histories.samples[row] = load.samples;
        if (load.samples - 1 > histories.nmax) histories.nmax = load.samples - 1;
        ++histories.nfiles;
        if (histories.nfiles == table_rows) fail_too_many_files(console, names[row]);
    }
    // The list's own read error comes after the names read before it.
    if (list.read_failed()) programs::fail_to_read_list(console, programs::list_file_name);
    if (got.too_long_at > 0) {
        programs::report_name_too_long(console, got.too_long_at);
        programs::fail_exit();
    }
}

const programs::FileName* history_names() { return names; }

void report_other_time_steps(const HistorySet& histories, double dt) {
    for (std::int32_t row = 1; row < histories.nfiles; ++row) {
        if (histories.samples[row] < samples_for_time_step) continue;
        const double step = (histories.time[row][4] - histories.time[row][0]) * 0.25;
        if (!(std::fabs(step - dt) > time_step_tolerance * dt)) continue;
        textio::diagnose(program_name,
                         "%s: its first four intervals give a time step of %g, more than 1 %% "
                         "away from dt=%g; the histories are added sample by sample, as if they "
                         "shared one rate",
                         names[row], step, dt);
    }
}

}  // namespace morvill
