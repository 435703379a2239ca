// The two passes over the list: the common band, then the kept points.
#pragma once

#include <cstdint>

#include "textio.h"

namespace kestov {

// First pass: sets spectra.fmin and spectra.fmax, prints them and rewinds
// the list. Also enforces the list limits (names of at most 259 characters,
// at most 500 names) before any table row is used.
void find_common_band(textio::OutStream& console, textio::InStream& list);

// Second pass: fills the tables of `spectra` with the points inside the band
// (log10 of the amplitudes under the lognormal model). Leaves the list at
// its end.
void load_spectra(textio::OutStream& console, textio::InStream& list, std::int32_t distribution);

}  // namespace kestov
