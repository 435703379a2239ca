#include "srs_loading.h"

#include <cmath>

#include "console.h"
#include "file_names.h"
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

// One pair of reader targets for every read of both passes: a read that does
// not reach a target leaves it with the value of an earlier read, from this
// file, an earlier file or the first pass.
struct ReaderTargets {
    double f;
    double a;
};
ReaderTargets target;

// One data stream for every file, so its buffer is allocated once.
textio::InStream data;

char name[max_name_length + 1];

[[noreturn]] void fail_to_open(const char* file_name) {
    textio::print(console(), "  Failed to open file: %s \n", file_name);
    textio::print(console(), "\n\n  Press any key to exit. \n");
    textio::wait_for_key();
    textio::fail_exit();
}

[[noreturn]] void fail_name_too_long(std::int32_t position) {
    textio::print(console(),
                  "  Name %ld in files.in is too long: at most %ld characters are allowed. \n",
                  position, max_name_length);
    textio::fail_exit();
}

[[noreturn]] void fail_too_many_names() {
    textio::print(console(),
                  "  Too many names in files.in: at most %ld SRS files are allowed. \n",
                  max_spectra);
    textio::fail_exit();
}

void open_data_file(const char* file_name) {
    if (!data.open_file(file_name)) fail_to_open(file_name);
}

// Under the lognormal model the amplitude is replaced in the target itself,
// so a later read that leaves `a` unassigned sees (and transforms) the
// logarithm again.
void take_logarithm(double& a) {
    if (!(a > 0)) {
        textio::print(console(), "\n Error: all values must be > 0 \n");
        textio::fail_exit();
    }
    a = std::log10(a);
}

}  // namespace

void find_common_band(textio::InStream& list) {
    spectra.fmin = initial_fmin;
    spectra.fmax = initial_fmax;
    std::int32_t names_read = 0;
    for (;;) {
        textio::ListName got = textio::read_list_name(list, name);
        if (list.read_failed()) textio::fail_to_read_list(console(), list_file_name);
        if (got == textio::ListName::end) break;
        ++names_read;
        if (got == textio::ListName::too_long) fail_name_too_long(names_read);
        if (names_read > max_spectra) fail_too_many_names();

        open_data_file(name);
        std::int32_t pairs = 0;
        while (pairs < max_pairs_per_file && textio::read_pair(data, target.f, target.a) > 0) {
            if (pairs == 0 && target.f > spectra.fmin) spectra.fmin = target.f;
            ++pairs;
        }
        if (data.read_failed()) textio::fail_to_read_file(console(), name);
        data.close();
        // f is this file's last frequency, or an earlier file's when this
        // one gave no pair.
        if (target.f < spectra.fmax) spectra.fmax = target.f;
    }
    list.rewind();
    textio::print(console(), "\n\n  fmin= %10.1lf Hz \n  fmax= %10.1lf Hz  \n\n", spectra.fmin,
                  spectra.fmax);
}

void load_spectra(textio::InStream& list, std::int32_t distribution) {
    const bool lognormal = distribution == lognormal_distribution;
    const double fmin = spectra.fmin;
    const double fmax = spectra.fmax;
    std::int32_t s = 0;
    // The bound on s only guards the tables: the first pass has already
    // refused a longer list.
    while (s < max_spectra && textio::read_list_name(list, name) == textio::ListName::name) {
        if (list.read_failed()) textio::fail_to_read_list(console(), list_file_name);
        open_data_file(name);
        double* freq = spectra.freq[s];
        double* amp = spectra.amp[s];
        std::int32_t n = 0;
        while (n < max_points_per_spectrum && textio::read_pair(data, target.f, target.a) > 0) {
            // A number cut short by a read error must not count as a value.
            if (data.read_failed()) textio::fail_to_read_file(console(), name);
            if (lognormal) take_logarithm(target.a);
            if (fmin <= target.f && target.f <= fmax) {
                freq[n] = target.f;
                amp[n] = target.a;
                ++n;
                spectra.df[s] = target.f - freq[0];
            }
        }
        spectra.count[s] = n;
        // No kept point leaves the span at 0, and 0 / 0 is NaN on purpose.
        spectra.df[s] = spectra.df[s] / static_cast<double>(n);
        if (n > spectra.max_points) spectra.max_points = n;
        if (data.read_failed()) textio::fail_to_read_file(console(), name);
        data.close();
        ++s;
    }
    if (list.read_failed()) textio::fail_to_read_list(console(), list_file_name);
    spectra.tol = tolerance_per_spacing * spectra.df[0];
    spectra.nfiles = s;
}

}  // namespace kestov
