#include "level_plot.h"

#include <cmath>
#include <string>
#include <vector>

#include "file_list.h"
#include "file_names.h"
#include "output.h"
#include "svg_plot.h"

namespace kestov {

namespace {

constexpr std::int32_t picture_width = 1000;
constexpr std::int32_t picture_height = 660;
constexpr plot::Box plot_area = {80.0, 56.0, 730.0, 560.0};
constexpr double title_y = 32.0;
constexpr double title_size = 18.0;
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

constexpr plot::LineStyle level_style = {"p95-level", "#c00000", 3.0, nullptr};
constexpr plot::LineStyle mean_style = {"mean-level", "#000000", 1.6, "7 4"};
constexpr double spectrum_width = 1.1;
constexpr const char* band_fill = "#b3cde3";
constexpr const char* band_edge = "#5b8db8";

using Run = std::vector<plot::Point>;

double shown_amplitude(double stored, bool lognormal) {
    return lognormal ? std::pow(10.0, stored) : stored;
}

double mean_level(const P95Levels& levels, std::int32_t p, bool lognormal) {
    return shown_amplitude(levels.mean[p], lognormal);
}

bool shows(double f, double a) { return plot::shows_on_log_axis(f) && plot::shows_on_log_axis(a); }

// The data ranges of everything drawn, and how many points the log axes
// cannot show.
struct Extent {
    plot::Range x;
    plot::Range y;
    std::int32_t left_out = 0;

    void offer(double f, double a) {
        if (!shows(f, a)) {
            ++left_out;
            return;
        }
        x.include(f);
        y.include(a);
    }
};

Extent measure(const SpectrumSet& set, bool lognormal, const P95Levels& levels) {
    Extent extent;
    for (std::int32_t s = 0; s < set.nfiles; ++s)
        for (std::int32_t p = 0; p < set.count[s]; ++p)
            extent.offer(set.freq[s][p], shown_amplitude(set.amp[s][p], lognormal));
    for (std::int32_t p = 0; p < set.max_points; ++p) {
        extent.offer(set.freq[0][p], levels.level[p]);
        extent.offer(set.freq[0][p], mean_level(levels, p, lognormal));
    }
    return extent;
}

// The shown points of a line, in pixels, split where a point cannot be shown.
template <class PointAt>
std::vector<Run> shown_runs(std::int32_t count, const plot::Axis& x, const plot::Axis& y,
                            PointAt point_at) {
    std::vector<Run> runs(1);
    for (std::int32_t p = 0; p < count; ++p) {
        plot::Point point = point_at(p);
        if (!shows(point.x, point.y)) {
            if (!runs.back().empty()) runs.emplace_back();
            continue;
        }
        runs.back().push_back({x.to_pixel(point.x), y.to_pixel(point.y)});
    }
    return runs;
}

template <class PointAt>
void draw_line(plot::SvgDocument& svg, std::int32_t count, const plot::Axis& x,
               const plot::Axis& y, const plot::LineStyle& style, PointAt point_at) {
    for (const Run& run : shown_runs(count, x, y, point_at)) svg.add_line(run, style);
}

void draw_spectrum_lines(plot::SvgDocument& svg, const SpectrumSet& set, bool lognormal,
                         const plot::Axis& x, const plot::Axis& y) {
    for (std::int32_t s = 0; s < set.nfiles; ++s) {
        const plot::LineStyle style = {"input-spectrum", plot::named_line_colours[s], spectrum_width,
                                       nullptr};
        draw_line(svg, set.count[s], x, y, style, [&](std::int32_t p) {
            return plot::Point{set.freq[s][p], shown_amplitude(set.amp[s][p], lognormal)};
        });
    }
}

// Per frequency index, the smallest and largest shown amplitude of all
// spectra; indices where none shows break the band.
void draw_spectrum_band(plot::SvgDocument& svg, const SpectrumSet& set, bool lognormal,
                        const plot::Axis& x, const plot::Axis& y) {
    Run upper;
    Run lower;
    auto close_band = [&] {
        svg.add_band(upper, lower, "input-band", band_fill, band_edge);
        upper.clear();
        lower.clear();
    };
    for (std::int32_t p = 0; p < set.max_points; ++p) {
        plot::Range amplitudes;
        double f = 0.0;
        for (std::int32_t s = 0; s < set.nfiles; ++s) {
            if (p >= set.count[s]) continue;
            double a = shown_amplitude(set.amp[s][p], lognormal);
            if (!shows(set.freq[s][p], a)) continue;
            if (amplitudes.empty) f = set.freq[s][p];
            amplitudes.include(a);
        }
        if (amplitudes.empty) {
            close_band();
            continue;
        }
        upper.push_back({x.to_pixel(f), y.to_pixel(amplitudes.max)});
        lower.push_back({x.to_pixel(f), y.to_pixel(amplitudes.min)});
    }
    close_band();
}

void add_legend_line(plot::SvgDocument& svg, double row_y, const plot::LineStyle& style,
                     const std::string& label, std::size_t max_characters = 200) {
    svg.add("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"%s\" "
            "stroke-width=\"%.1f\"",
            legend_left, row_y, legend_left + legend_sample, row_y, style.colour, style.width);
    if (style.dashes) svg.add(" stroke-dasharray=\"%s\"", style.dashes);
    svg.add("/>\n");
    svg.add_text(legend_left + legend_sample + legend_text_gap, row_y + 4.0, "start",
                 legend_text_size, label, "legend", max_characters);
}

void draw_legend(plot::SvgDocument& svg, const programs::FileName* names, const SpectrumSet& set,
                 bool lognormal, const LevelMethod& method) {
    double row_y = legend_top;
    add_legend_line(svg, row_y, level_style, method.label + " level");
    row_y += legend_row;
    add_legend_line(svg, row_y, mean_style, lognormal ? "Mean of the logarithms" : "Mean");
    row_y += 1.5 * legend_row;

    if (set.nfiles > most_named_spectra) {
        svg.add("<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"%s\" "
                "stroke=\"%s\" stroke-width=\"0.8\"/>\n",
                legend_left, row_y - 6.0, legend_sample, 12.0, band_fill, band_edge);
        svg.add_text(legend_left + legend_sample + legend_text_gap, row_y + 4.0, "start",
                     legend_text_size, textio::format("%ld input spectra,", set.nfiles), "legend");
        svg.add_text(legend_left + legend_sample + legend_text_gap, row_y + 4.0 + legend_row,
                     "start", legend_text_size, "smallest to largest", "legend");
        return;
    }
    for (std::int32_t s = 0; s < set.nfiles; ++s) {
        const plot::LineStyle style = {"", plot::named_line_colours[s], 2.0 * spectrum_width, nullptr};
        add_legend_line(svg, row_y, style, names[s], legend_name_characters);
        row_y += legend_row;
    }
}

void draw_note(plot::SvgDocument& svg, const SpectrumSet& set, const Extent& extent) {
    std::string note;
    if (set.max_points == 0)
        note = "No frequency lies in the common band: there is nothing to draw.";
    else if (extent.left_out == 1)
        note = "1 point at or below zero, or not finite, is not drawn on the log axes.";
    else if (extent.left_out > 1)
        note = textio::format("%ld points at or below zero, or not finite, are not drawn on the "
                              "log axes.",
                              extent.left_out);
    if (note.empty()) return;
    svg.add_text(plot_area.left, note_y, "start", note_size, note, "note");
}

// Without --level or --sigma-db the title names the table's k, as it always did.
std::string title(const SpectrumSet& set, bool lognormal, const LevelMethod& method,
                  const std::string& band) {
    const char* model = lognormal ? "lognormal" : "normal";
    if (!method.named)
        return textio::format("P95/50 level of %ld spectra, %s model, k = %g%s", set.nfiles, model,
                              method.factor, band.c_str());
    const char* spectra_word = set.nfiles == 1 ? "spectrum" : "spectra";
    if (method.sigma_known)
        return textio::format("%s level of %ld %s, %s model, known sigma %g dB, k = %g%s",
                              method.label.c_str(), set.nfiles, spectra_word, model,
                              method.sigma_db, method.factor, band.c_str());
    return textio::format("%s level of %ld %s, %s model, exact k = %g%s", method.label.c_str(),
                          set.nfiles, spectra_word, model, method.factor, band.c_str());
}

// The frequencies drawn, in Hz, the one unit the program knows; nothing
// when none is.
std::string band_in_title(const plot::Range& frequencies) {
    if (frequencies.empty) return std::string();
    if (frequencies.min == frequencies.max) return textio::format(", at %g Hz", frequencies.min);
    return textio::format(", %g to %g Hz", frequencies.min, frequencies.max);
}

}  // namespace

programs::Outcome write_level_plot(const programs::FileName* names, const SpectrumSet& set,
                                   std::int32_t distribution, const LevelMethod& method,
                                   const P95Levels& levels) {
    const bool lognormal = distribution == lognormal_distribution;
    const Extent extent = measure(set, lognormal, levels);
    const plot::Axis x = plot::make_log_axis(extent.x, plot_area.left, plot_area.right);
    const plot::Axis y =
        plot::make_log_axis(extent.y, plot_area.bottom, plot_area.top, plot::Ends::headroom);

    plot::SvgDocument svg(picture_width, picture_height);
    svg.add_text(0.5 * picture_width, title_y, "middle", title_size,
                 title(set, lognormal, method, band_in_title(extent.x)), "title");
    svg.add("<g id=\"level-panel\">\n");
    svg.add_axes(plot_area, x, y);
    svg.add_axis_captions(plot_area, "Frequency (Hz)", "SRS amplitude", y_caption_x);

    if (set.nfiles > most_named_spectra)
        draw_spectrum_band(svg, set, lognormal, x, y);
    else
        draw_spectrum_lines(svg, set, lognormal, x, y);
    draw_line(svg, set.max_points, x, y, mean_style, [&](std::int32_t p) {
        return plot::Point{set.freq[0][p], mean_level(levels, p, lognormal)};
    });
    draw_line(svg, set.max_points, x, y, level_style, [&](std::int32_t p) {
        return plot::Point{set.freq[0][p], levels.level[p]};
    });
    svg.add("</g>\n");
    draw_legend(svg, names, set, lognormal, method);
    draw_note(svg, set, extent);

    return plot::write_svg_file(plot_file_name, svg.finish());
}

}  // namespace kestov
