#include "spectrum_plot.h"

#include "format.h"
#include "svg_plot.h"

namespace shock_srs {

namespace {

constexpr std::int32_t picture_width = 1000;
constexpr std::int32_t picture_height = 660;
constexpr plot::Box plot_area = {80.0, 56.0, 730.0, 560.0};
constexpr double title_y = 32.0;
constexpr double title_size = 17.0;
constexpr double y_caption_x = 24.0;
constexpr double legend_left = 750.0;
constexpr double legend_top = 70.0;
constexpr double legend_row = 20.0;
constexpr double legend_sample = 30.0;
constexpr double legend_text_gap = 8.0;
constexpr double legend_text_size = 12.0;
constexpr std::size_t legend_name_characters = 28;
constexpr double note_y = 642.0;
constexpr double note_size = 12.0;

// Beyond this many spectra the inputs are drawn as the band between their
// smallest and largest values.
constexpr std::int32_t most_named_spectra = plot::most_named_lines;

constexpr double spectrum_width = 1.4;
constexpr const char* band_fill = "#b3cde3";
constexpr const char* band_edge = "#5b8db8";

using Run = std::vector<plot::Point>;

struct Extent {
    plot::Range x;
    plot::Range y;
    std::int32_t left_out = 0;
};

// The x axis spans the grid, also where no value shows.
Extent measure(const Spectra& spectra, const std::vector<double>& grid, std::int32_t count) {
    Extent extent;
    for (double f : grid)
        if (plot::shows_on_log_axis(f)) extent.x.include(f);
    for (std::int32_t h = 0; h < count; ++h) {
        const double* values = spectra.spectrum(h);
        for (std::size_t k = 0; k < grid.size(); ++k) {
            if (!plot::shows_on_log_axis(values[k]) || !plot::shows_on_log_axis(grid[k])) {
                ++extent.left_out;
                continue;
            }
            extent.y.include(values[k]);
        }
    }
    return extent;
}

void draw_lines(plot::SvgDocument& svg, const Spectra& spectra, const std::vector<double>& grid,
                std::int32_t count, const plot::Axis& x, const plot::Axis& y) {
    for (std::int32_t h = 0; h < count; ++h) {
        const double* values = spectra.spectrum(h);
        const plot::LineStyle style = {"spectrum", plot::named_line_colours[h], spectrum_width, nullptr};
        Run run;
        for (std::size_t k = 0; k < grid.size(); ++k) {
            if (!plot::shows_on_log_axis(values[k]) || !plot::shows_on_log_axis(grid[k])) {
                if (!run.empty()) svg.add_line(run, style);
                run.clear();
                continue;
            }
            run.push_back({x.to_pixel(grid[k]), y.to_pixel(values[k])});
        }
        if (!run.empty()) svg.add_line(run, style);
    }
}

// Per grid frequency, the smallest and largest value that shows.
void draw_band(plot::SvgDocument& svg, const Spectra& spectra, const std::vector<double>& grid,
               std::int32_t count, const plot::Axis& x, const plot::Axis& y) {
    Run upper;
    Run lower;
    auto close_band = [&] {
        if (!upper.empty()) svg.add_band(upper, lower, "spectrum-band", band_fill, band_edge);
        upper.clear();
        lower.clear();
    };
    for (std::size_t k = 0; k < grid.size(); ++k) {
        plot::Range values;
        for (std::int32_t h = 0; h < count; ++h) {
            const double value = spectra.spectrum(h)[k];
            if (plot::shows_on_log_axis(value)) values.include(value);
        }
        if (values.empty || !plot::shows_on_log_axis(grid[k])) {
            close_band();
            continue;
        }
        upper.push_back({x.to_pixel(grid[k]), y.to_pixel(values.max)});
        lower.push_back({x.to_pixel(grid[k]), y.to_pixel(values.min)});
    }
    close_band();
}

void draw_legend(plot::SvgDocument& svg, const std::vector<std::string>& names,
                 std::int32_t count) {
    double row_y = legend_top;
    const double text_x = legend_left + legend_sample + legend_text_gap;
    if (count > most_named_spectra) {
        svg.add(
            "<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"%s\" "
            "stroke=\"%s\" stroke-width=\"0.8\"/>\n",
            legend_left, row_y - 6.0, legend_sample, 12.0, band_fill, band_edge);
        svg.add_text(text_x, row_y + 4.0, "start", legend_text_size,
                     textio::format("%ld spectra,", count), "legend");
        svg.add_text(text_x, row_y + 4.0 + legend_row, "start", legend_text_size,
                     "smallest to largest", "legend");
        return;
    }
    for (std::int32_t h = 0; h < count; ++h) {
        svg.add(
            "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"%s\" "
            "stroke-width=\"%.1f\"/>\n",
            legend_left, row_y, legend_left + legend_sample, row_y, plot::named_line_colours[h],
            2.0 * spectrum_width);
        svg.add_text(text_x, row_y + 4.0, "start", legend_text_size, names[h], "legend",
                     legend_name_characters);
        row_y += legend_row;
    }
}

std::string title(std::int32_t count, const RunSettings& settings) {
    return textio::format("%s SRS of %ld %s, Q = %g, %g to %g at %ld per octave%s",
                          kind_name(settings.srs.kind), count, count == 1 ? "history" : "histories",
                          settings.srs.q, settings.fmin, settings.fmax, settings.per_octave,
                          settings.srs.plain ? ", plain filter" : "");
}

}  // namespace

std::string spectrum_plot(const std::vector<std::string>& history_names, const Spectra& spectra,
                          const RunSettings& settings) {
    const std::int32_t count = static_cast<std::int32_t>(history_names.size());
    const Extent extent = measure(spectra, settings.grid, count);
    const plot::Axis x = plot::make_log_axis(extent.x, plot_area.left, plot_area.right);
    const plot::Axis y =
        plot::make_log_axis(extent.y, plot_area.bottom, plot_area.top, plot::Ends::headroom);

    plot::SvgDocument svg(picture_width, picture_height);
    svg.add_text(0.5 * picture_width, title_y, "middle", title_size, title(count, settings),
                 "title");
    svg.add("<g id=\"srs-panel\">\n");
    svg.add_axes(plot_area, x, y);
    svg.add_axis_captions(plot_area, "Natural frequency (Hz for times in seconds)",
                          settings.srs.kind == srs::SrsKind::pseudo_velocity
                              ? "Pseudo-velocity"
                              : "Peak acceleration response",
                          y_caption_x);
    if (count > most_named_spectra)
        draw_band(svg, spectra, settings.grid, count, x, y);
    else
        draw_lines(svg, spectra, settings.grid, count, x, y);
    svg.add("</g>\n");
    draw_legend(svg, history_names, count);
    if (extent.left_out > 0)
        svg.add_text(plot_area.left, note_y, "start", note_size,
                     textio::format("%ld %s at or below zero %s not drawn on the log axes.",
                                    extent.left_out, extent.left_out == 1 ? "value" : "values",
                                    extent.left_out == 1 ? "is" : "are"),
                     "note");
    return svg.finish();
}

}  // namespace shock_srs
