#include "composite_plot.h"

#include <cmath>
#include <string>
#include <vector>

#include "composite_sums.h"
#include "output.h"
#include "svg_plot.h"
#include "trial_draws.h"

namespace morvill {

const char* const plot_file_name = "composite.svg";

namespace {

constexpr std::int32_t picture_width = 1000;
constexpr std::int32_t picture_height = 780;
constexpr double title_y = 30.0;
constexpr double title_size = 16.0;
constexpr double heading_rise = 8.0;  // a panel's heading above its frame
constexpr double heading_size = 13.0;
constexpr double y_caption_x = 24.0;
constexpr plot::Box composite_area = {90.0, 70.0, 970.0, 380.0};
constexpr plot::Box rms_area = {90.0, 470.0, 970.0, 700.0};
constexpr double note_y = 766.0;
constexpr double note_size = 12.0;

constexpr plot::LineStyle composite_style = {"composite", "#1f4e9a", 1.0, nullptr};
constexpr plot::LineStyle rms_style = {"best-rms", "#c00000", 1.8, nullptr};
constexpr const char* improvement_colour = "#c00000";
constexpr double improvement_radius = 3.0;

using Run = std::vector<plot::Point>;

std::int32_t non_finite_samples(const double* comp, std::int32_t length) {
    std::int32_t count = 0;
    for (std::int32_t k = 0; k < length; ++k)
        if (!std::isfinite(comp[k])) ++count;
    return count;
}

// Every sample is placed; the lines are thinned to the pixel columns later,
// through the minimum and maximum of each, so no peak is lost.
void draw_composite(plot::SvgDocument& svg, const double* comp, std::int32_t length, double dt) {
    plot::Range time;
    time.include(0.0);
    time.include((length - 1) * dt);
    plot::Range amplitude;
    amplitude.include(0.0);
    for (std::int32_t k = 0; k < length; ++k)
        if (std::isfinite(comp[k])) amplitude.include(comp[k]);
    const plot::Axis x =
        plot::make_linear_axis(time, composite_area.left, composite_area.right, false);
    const plot::Axis y =
        plot::make_linear_axis(amplitude, composite_area.bottom, composite_area.top, false);

    svg.add("<g id=\"composite-panel\">\n");
    svg.add_text(composite_area.left, composite_area.top - heading_rise, "start", heading_size,
                 "Best composite time history");
    svg.add_axes(composite_area, x, y);
    svg.add_axis_captions(composite_area, "Time", "Amplitude", y_caption_x);
    Run run;
    for (std::int32_t k = 0; k < length; ++k) {
        if (!std::isfinite(comp[k])) {
            svg.add_line(run, composite_style);
            run.clear();
            continue;
        }
        run.push_back({x.to_pixel(k * dt), y.to_pixel(comp[k])});
    }
    svg.add_line(run, composite_style);
    svg.add("</g>\n");
}

// The best RMS holds from each improvement to the next and on to the last
// trial run; a dot marks each improvement (one per pixel where many meet).
void draw_best_rms(plot::SvgDocument& svg, const std::vector<Improvement>& improvements,
                   std::int32_t trials_run) {
    plot::Range trial;
    trial.include(0.0);
    trial.include(trials_run);
    plot::Range rms;
    rms.include(improvements.front().rms);
    rms.include(improvements.back().rms);
    const plot::Axis x = plot::make_linear_axis(trial, rms_area.left, rms_area.right, true);
    const plot::Axis y = plot::make_linear_axis(rms, rms_area.bottom, rms_area.top, false);

    svg.add("<g id=\"rms-panel\">\n");
    svg.add_text(rms_area.left, rms_area.top - heading_rise, "start", heading_size,
                 "Best RMS so far");
    svg.add_axes(rms_area, x, y);
    svg.add_axis_captions(rms_area, "Trial", "Best RMS", y_caption_x);

    Run steps;
    for (std::size_t i = 0; i < improvements.size(); ++i) {
        double px = x.to_pixel(improvements[i].trial);
        if (i > 0) steps.push_back({px, y.to_pixel(improvements[i - 1].rms)});
        steps.push_back({px, y.to_pixel(improvements[i].rms)});
    }
    const Improvement& best = improvements.back();
    if (trials_run - 1 > best.trial)
        steps.push_back({x.to_pixel(trials_run - 1), y.to_pixel(best.rms)});
    svg.add_line(steps, rms_style);

    double last_column = -1.0;
    double last_row = -1.0;
    for (const Improvement& improvement : improvements) {
        double px = x.to_pixel(improvement.trial);
        double py = y.to_pixel(improvement.rms);
        if (std::floor(px) == last_column && std::floor(py) == last_row) continue;
        last_column = std::floor(px);
        last_row = std::floor(py);
        svg.add("<circle class=\"improvement\" cx=\"%.1f\" cy=\"%.1f\" r=\"%.1f\" fill=\"%s\"/>\n",
                px, py, improvement_radius, improvement_colour);
    }
    svg.add("</g>\n");
}

}  // namespace

programs::Outcome write_composite_plot(const HistorySet& histories, double dt, std::int32_t trials,
                                       std::int32_t inversion, const SearchOutcome& outcome,
                                       const RefineOutcome* refined) {
    if (outcome.improvements.empty()) return {};
    // Built again from the draws, as the search and the refinement built the
    // composite they wrote: the same sums in the same order.
    const bool was_refined = refined != nullptr && refined->changes > 0;
    std::vector<double> composite(histories.nmax);
    trial_composite(histories, was_refined ? refined->draws : outcome.best_draws, composite.data());
    std::string refinement;
    if (was_refined) refinement = textio::format(", refined to %.5g", refined->final_rms);
    const bool inversion_allowed =
        make_draw_rule(histories.nfiles, 0.0, trials, inversion).inversion_allowed;
    const Improvement& best = outcome.improvements.back();

    plot::SvgDocument svg(picture_width, picture_height);
    svg.add_text(0.5 * picture_width, title_y, "middle", title_size,
                 textio::format("Composite of %ld histories, %ld trials, inversion %s: "
                                "best RMS %.5g at trial %ld%s",
                                histories.nfiles, outcome.trials_run,
                                inversion_allowed ? "allowed" : "not allowed", best.rms, best.trial,
                                refinement.c_str()),
                 "title");
    draw_composite(svg, composite.data(), histories.nmax, dt);
    draw_best_rms(svg, outcome.improvements, outcome.trials_run);

    std::int32_t left_out = non_finite_samples(composite.data(), histories.nmax);
    if (left_out > 0)
        svg.add_text(composite_area.left, note_y, "start", note_size,
                     textio::format("%ld composite samples are not finite and are not drawn.",
                                    left_out),
                     "note");

    return plot::write_svg_file(plot_file_name, svg.finish());
}

}  // namespace morvill
