// The third panel of composite.svg with --srs: the composite's SRS over the
// inputs' spectra on log-log axes and, with a level, the level, its
// tolerance band and the points outside it.
#pragma once

#include <cstdint>

#include "composite_spectra.h"
#include "srs_report.h"
#include "svg_plot.h"
#include "tolerance_check.h"

namespace morvill {

// What the panel shows; level and check are null without --level.
struct SpectraPanel {
    const SrsGrid* grid;
    const CompositeSpectra* spectra;
    std::int32_t inputs;
    const LevelRequest* level;
    const LevelCheck* check;
};

// Draws into `area`; the legend goes right of it, within the picture.
void draw_spectra_panel(plot::SvgDocument& svg, const plot::Box& area, const SpectraPanel& panel);

}  // namespace morvill
