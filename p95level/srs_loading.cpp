#include "srs_loading.h"

#include <cmath>
#include <memory>

#include "diagnostics.h"
#include "file_list.h"
#include "file_names.h"
#include "output.h"
#include "parallel.h"
#include "readers.h"
#include "run_end.h"
#include "srs_set.h"

namespace kestov {

namespace {

// The first pass stops reading a file after this many pairs, in or out of
// the band; the second pass counts only kept points against its own limit.
constexpr std::int32_t max_pairs_per_file = 10000;
constexpr double initial_fmin = 0.0;
constexpr double initial_fmax = 1e99;
// The synchronization tolerance, as a share of the first spectrum's spacing.
constexpr double tolerance_per_spacing = 0.2;

// One slot more than there are table rows, so that a name past the limit
// is seen and refused.
programs::FileName names[max_spectra + 1];
programs::NameList list_names;
// Chosen once for both passes, from the sizes of the files.
std::int32_t loading_thread_count = 1;

// One stream per loading thread, kept for both passes so that each buffer is
// allocated once.
std::unique_ptr<textio::InStream[]> readers;
std::int32_t reader_count = 0;

void provide_readers(std::int32_t threads) {
    if (reader_count >= threads) return;
    readers = std::make_unique<textio::InStream[]>(threads);
    reader_count = threads;
}

// Every read of both passes goes to one pair of reader targets, whose
// values carry from one read, one file and one pass to the next. A file is
// read on its own thread without knowing what the files before it left in
// the targets; what it reads, and what it leaves for the next file, is
// recorded instead and joined in list order afterwards.

// Where a file's numbers ended before its end, for the diagnostic.
struct ReadingStop {
    bool stopped;
    std::uint64_t offset;  // of the byte that is not a number
    std::int32_t pairs;    // read before it
};

struct BandScan {
    bool opened;
    bool read_failed;
    bool has_pair;
    double first_f;
    double last_f;
    bool assigns_a;  // some read set a
    double last_a;
    std::int32_t wide_line;  // a first line of more than two numbers, or 0
    ReadingStop stop;
};
BandScan band_scans[max_spectra];

BandScan scan_band(textio::InStream& data, const char* name) {
    BandScan scan{};
    scan.opened = data.open_file(name);
    if (!scan.opened) return scan;
    scan.wide_line = textio::first_line_with_more_than_two_numbers(data);
    double f = 0.0;
    double a = 0.0;
    int got = 0;
    std::int32_t pairs = 0;
    for (; pairs < max_pairs_per_file && (got = textio::read_pair(data, f, a)) > 0; ++pairs) {
        if (pairs == 0) scan.first_f = f;
        scan.has_pair = true;
        scan.last_f = f;
        if (got == 2) {
            scan.assigns_a = true;
            scan.last_a = a;
        }
    }
    scan.read_failed = data.read_failed();
    if (got == 0) scan.stop = {true, data.offset(), pairs};
    data.close();
    return scan;
}

enum class RowFailure { none, cannot_open, read_error, not_positive };

// The read whose amplitude is not above 0 under the lognormal model.
struct NotPositive {
    std::int32_t pair;  // from 0, as read_pair counts them
    bool lone;          // a lone number: a is what the read before left
    double f;
    double a;
};

struct RowLoad {
    RowFailure failure;
    NotPositive not_positive;
    ReadingStop stop;
    // The file's first read gave f alone, so its first pair takes the a of
    // the files before it: the row is loaded again once that a is known.
    bool needs_carried_a;
    bool assigns_a;
    double last_a;  // the target a as the file leaves it
    std::int32_t count;
    double span;  // last kept frequency minus the first
};
RowLoad row_loads[max_spectra];

struct Band {
    double fmin;
    double fmax;
    bool lognormal;
};

// Reads spectrum s into its table row. `carried_a` holds the target a that
// the files before it left, when it is known.
RowLoad load_row(textio::InStream& data, std::int32_t s, const Band& band, bool a_known,
                 double carried_a) {
    RowLoad load{};
    if (!data.open_file(names[s])) {
        load.failure = RowFailure::cannot_open;
        return load;
    }
    double* freq = spectra.freq[s];
    double* amp = spectra.amp[s];
    double f = 0.0;
    double a = carried_a;
    int got = 0;
    std::int32_t pairs = 0;
    for (; load.count < max_points_per_spectrum && (got = textio::read_pair(data, f, a)) > 0;
         ++pairs) {
        // A number cut short by a read error must not count as a value.
        if (data.read_failed()) {
            load.failure = RowFailure::read_error;
            break;
        }
        if (got == 1 && !a_known) {
            load.needs_carried_a = true;
            break;
        }
        a_known = true;
        // The logarithm replaces the target itself: a later read that leaves
        // a unassigned transforms it again.
        if (band.lognormal) {
            if (!(a > 0)) {
                load.failure = RowFailure::not_positive;
                load.not_positive = {pairs, got == 1, f, a};
                break;
            }
            a = std::log10(a);
        }
        if (band.fmin <= f && f <= band.fmax) {
            freq[load.count] = f;
            amp[load.count] = a;
            ++load.count;
            load.span = f - freq[0];
        }
    }
    if (load.failure == RowFailure::none && !load.needs_carried_a && data.read_failed())
        load.failure = RowFailure::read_error;
    if (got == 0) load.stop = {true, data.offset(), pairs};
    data.close();
    load.assigns_a = a_known;
    load.last_a = a;
    return load;
}

// Runs `load(s, data)` for the spectra [0, files) on `threads` threads and
// returns the first s, in list order, for which it reported a failure, or
// `files`. Files after a known failure are not started.
template <class Load>
std::int32_t load_in_parallel(std::int32_t threads, std::int32_t files, Load load) {
    provide_readers(threads);
    return textio::for_each_item_until_failure(
        threads, files, [&](std::int32_t s, std::int32_t worker) { return load(s, readers[worker]); });
}

[[noreturn]] void fail_to_open(textio::OutStream& console, const char* file_name) {
    programs::report_cannot_open(console, file_name);
    programs::fail_exit(programs::KeyWait::done);
}

void report_band_scan(const char* name, const BandScan& scan) {
    if (scan.wide_line > 0)
        textio::report_more_than_two_columns(program_name, name, scan.wide_line);
    if (scan.stop.stopped)
        textio::report_reading_stopped(program_name, name, scan.stop.offset, scan.stop.pairs);
}

[[noreturn]] void fail_not_positive(textio::OutStream& console, const char* name,
                                    const NotPositive& read) {
    const textio::FilePlace place =
        textio::place_in_file(name, textio::pair_offset(name, read.pair));
    const std::string where = textio::line_location(name, place.line);
    if (read.lone)
        textio::diagnose(program_name,
                         "%s: the frequency %g has no amplitude after it, so it takes the one the "
                         "read before left, %g, which is not above 0 as the lognormal model needs",
                         where.c_str(), read.f, read.a);
    else
        textio::diagnose(program_name,
                         "%s: amplitude %g is not above 0 as the lognormal model needs",
                         where.c_str(), read.a);
    textio::print(console, "\n Error: all values must be > 0 \n");
    programs::fail_exit();
}

}  // namespace

void find_common_band(textio::OutStream& console, textio::InStream& list,
                      const programs::CommandLine& options) {
    list_names = programs::read_list_names(list, names, max_spectra + 1);
    const std::int32_t files = list_names.count < max_spectra ? list_names.count : max_spectra;
    loading_thread_count = programs::loading_threads(options, names, files);

    const std::int32_t first_failure = load_in_parallel(
        loading_thread_count, files,
        [](std::int32_t s, textio::InStream& data) {
            band_scans[s] = scan_band(data, names[s]);
            return !band_scans[s].opened || band_scans[s].read_failed;
        });

    spectra.fmin = initial_fmin;
    spectra.fmax = initial_fmax;
    double f = 0.0;
    for (std::int32_t s = 0; s < files; ++s) {
        const BandScan& scan = band_scans[s];
        if (s == first_failure && !scan.opened) fail_to_open(console, names[s]);
        if (s == first_failure) programs::fail_to_read_file(console, names[s]);
        report_band_scan(names[s], scan);
        if (scan.has_pair) {
            if (scan.first_f > spectra.fmin) spectra.fmin = scan.first_f;
            f = scan.last_f;
        }
        // f is this file's last frequency, or an earlier file's when this
        // one gave no pair.
        if (f < spectra.fmax) spectra.fmax = f;
    }
    // The list's own read error comes after the names read before it.
    if (list.read_failed()) programs::fail_to_read_list(console, programs::list_file_name);
    if (list_names.too_long_at > 0) {
        programs::report_name_too_long(console, list_names.too_long_at);
        programs::fail_exit();
    }
    if (list_names.count > max_spectra) {
        textio::print(console,
                      "  Too many names in files.in: at most %ld SRS files are allowed. \n",
                      max_spectra);
        programs::fail_exit();
    }
    list.rewind();
    textio::print(console, "\n\n  fmin= %10.1lf Hz \n  fmax= %10.1lf Hz  \n\n", spectra.fmin,
                  spectra.fmax);
}

void load_spectra(textio::OutStream& console, std::int32_t distribution) {
    const std::int32_t files = list_names.count;
    const Band band{spectra.fmin, spectra.fmax, distribution == lognormal_distribution};

    // Files past the first failure are left unread; the loop below ends the
    // run before it reaches them.
    load_in_parallel(loading_thread_count, files, [&band](std::int32_t s, textio::InStream& data) {
        row_loads[s] = load_row(data, s, band, false, 0.0);
        return row_loads[s].failure != RowFailure::none;
    });

    // The first pass leaves in a the last amplitude it read.
    double a = 0.0;
    for (std::int32_t s = 0; s < files; ++s)
        if (band_scans[s].assigns_a) a = band_scans[s].last_a;

    for (std::int32_t s = 0; s < files; ++s) {
        RowLoad load = row_loads[s];
        if (load.needs_carried_a) load = load_row(readers[0], s, band, true, a);
        if (load.failure == RowFailure::cannot_open) fail_to_open(console, names[s]);
        if (load.failure == RowFailure::read_error) programs::fail_to_read_file(console, names[s]);
        if (load.failure == RowFailure::not_positive)
            fail_not_positive(console, names[s], load.not_positive);
        // A file is reported once: here only when the first pass stopped at
        // its pair limit before it met what the second pass met.
        if (load.stop.stopped && !band_scans[s].stop.stopped)
            textio::report_reading_stopped(program_name, names[s], load.stop.offset,
                                           load.stop.pairs);
        if (load.assigns_a) a = load.last_a;

        const std::int32_t n = load.count;
        spectra.count[s] = n;
        // No kept point leaves the span at 0, and 0 / 0 is NaN on purpose.
        spectra.df[s] = load.span / static_cast<double>(n);
        if (n > spectra.max_points) spectra.max_points = n;
    }
    spectra.tol = tolerance_per_spacing * spectra.df[0];
    spectra.nfiles = files;
}

const programs::FileName* spectrum_names() { return names; }

}  // namespace kestov
