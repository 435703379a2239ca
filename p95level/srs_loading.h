// The two passes over the list: the common band, then the kept points.
#pragma once

#include <cstdint>

#include "file_list.h"
#include "instream.h"
#include "output.h"

namespace kestov {

// First pass: reads the names of the list, sets spectra.fmin and
// spectra.fmax, prints them and rewinds the list. Also enforces the list
// limits (names of at most 259 characters, at most 500 names) before any
// table row is used. The files are read on the threads that `options` and
// their sizes call for; every result and every message is that of reading
// them one after the other.
void find_common_band(textio::OutStream& console, textio::InStream& list,
                      const programs::CommandLine& options);

// Second pass over the names of the first: fills the tables of `spectra`
// with the points inside the band (log10 of the amplitudes under the
// lognormal model).
void load_spectra(textio::OutStream& console, std::int32_t distribution);

// The names of the loaded spectra, in list order.
const programs::FileName* spectrum_names();

}  // namespace kestov
