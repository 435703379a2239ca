#include "srs_set.h"

namespace kestov {

SpectrumSet spectra;

}  // namespace kestov
