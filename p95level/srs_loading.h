// The two passes over the list: the common band, then the kept points.
#pragma once

#include <cstdint>

#include "textio.h"

namespace kestov {

// First pass: reads the names of the list, sets spectra.fmin and
// spectra.fmax, prints them and rewinds the list. Also enforces the list
// limits (names of at most 259 characters, at most 500 names) before any
// table row is used. The files are read on the threads that `options` and
// their sizes call for; every result and every message is that of reading
// them one after the other.
void find_common_band(textio::OutStream& console, textio::InStream& list,
                      const textio::CommandLine& options);

// Second pass over the names of the first: fills the tables of `spectra`
// with the points inside the band (log10 of the amplitudes under the
// lognormal model).
void load_spectra(textio::OutStream& console, std::int32_t distribution);

// A spectrum's first kept point whose amplitude is not a finite number
// (1e400 reads as infinity), which makes the statistics at its index
// not finite either.
struct NotFiniteAmplitude {
    bool found;
    std::int32_t pair;   // in the file, from 0, as read_pair counts them
    std::int32_t point;  // kept index
    double amplitude;    // as read, before any logarithm
};
// Per spectrum, in list order, after load_spectra.
const NotFiniteAmplitude* not_finite_amplitudes();

// The names of the loaded spectra, in list order.
const textio::FileName* spectrum_names();

}  // namespace kestov
