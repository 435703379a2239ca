#include <algorithm>

#include "svg_plot.h"

namespace plot {

namespace {

constexpr const char* font_family = "Arial, Helvetica, sans-serif";
constexpr const char* background = "#ffffff";
constexpr const char* frame_colour = "#000000";
constexpr const char* major_grid_colour = "#c4c4c4";
constexpr const char* minor_grid_colour = "#e8e8e8";
constexpr double major_grid_width = 1.0;
constexpr double minor_grid_width = 0.7;
constexpr double tick_length = 5.0;
constexpr double tick_label_size = 12.0;
constexpr double x_label_drop = 18.0;  // below the frame, to the baseline
constexpr double y_label_gap = 8.0;    // left of the frame
constexpr double caption_size = 14.0;
constexpr double x_caption_drop = 42.0;
constexpr double band_edge_width = 0.8;
constexpr double dot_radius_per_width = 1.6;
constexpr double smallest_dot_radius = 2.5;
constexpr std::size_t longest_text = 200;  // characters; a caption is far shorter

}  // namespace

SvgDocument::SvgDocument(std::int32_t width, std::int32_t height) {
    add("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    add("<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"%ld\" height=\"%ld\" "
        "viewBox=\"0 0 %ld %ld\" font-family=\"%s\">\n",
        width, height, width, height, font_family);
    add("<rect x=\"0\" y=\"0\" width=\"%ld\" height=\"%ld\" fill=\"%s\"/>\n", width, height,
        background);
}

void SvgDocument::add_points(const std::vector<Point>& points) {
    for (std::size_t i = 0; i < points.size(); ++i)
        add(i == 0 ? "%.1f,%.1f" : " %.1f,%.1f", points[i].x, points[i].y);
}

void SvgDocument::add_line(const std::vector<Point>& points, const LineStyle& style) {
    if (points.empty()) return;
    if (points.size() == 1) {
        double radius = std::max(smallest_dot_radius, dot_radius_per_width * style.width);
        add("<circle class=\"%s\" cx=\"%.1f\" cy=\"%.1f\" r=\"%.1f\" fill=\"%s\"/>\n",
            style.css_class, points[0].x, points[0].y, radius, style.colour);
        return;
    }
    add("<polyline class=\"%s\" fill=\"none\" stroke=\"%s\" stroke-width=\"%.1f\" "
        "stroke-linejoin=\"round\" stroke-linecap=\"round\"",
        style.css_class, style.colour, style.width);
    if (style.dashes) add(" stroke-dasharray=\"%s\"", style.dashes);
    add(" points=\"");
    add_points(thin_to_pixel_columns(points));
    add("\"/>\n");
}

void SvgDocument::add_band(const std::vector<Point>& upper, const std::vector<Point>& lower,
                           const char* css_class, const char* fill, const char* edge) {
    if (upper.empty()) return;
    std::vector<Point> outline = thin_to_pixel_columns(upper);
    std::vector<Point> bottom = thin_to_pixel_columns(lower);
    outline.insert(outline.end(), bottom.rbegin(), bottom.rend());
    add("<polygon class=\"%s\" fill=\"%s\" stroke=\"%s\" stroke-width=\"%.1f\" "
        "stroke-linejoin=\"round\" points=\"",
        css_class, fill, edge, band_edge_width);
    add_points(outline);
    add("\"/>\n");
}

void SvgDocument::add_text(double x, double y, const char* anchor, double size,
                           const std::string& text, const char* css_class,
                           std::size_t max_characters) {
    add("<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"%s\" font-size=\"%.1f\"", x, y, anchor, size);
    if (css_class) add(" class=\"%s\"", css_class);
    add(">%s</text>\n", xml_text(text.c_str(), max_characters).c_str());
}

void SvgDocument::add_ticks(const Box& area, const Axis& axis, bool x_axis, bool grid) {
    for (const Tick& tick : axis.ticks) {
        if (!grid && !tick.labelled) continue;
        const double at = axis.to_pixel(tick.value);
        if (grid) {
            const Point from = x_axis ? Point{at, area.top} : Point{area.left, at};
            const Point to = x_axis ? Point{at, area.bottom} : Point{area.right, at};
            add("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"%s\" "
                "stroke-width=\"%.1f\"/>\n",
                from.x, from.y, to.x, to.y, tick.major ? major_grid_colour : minor_grid_colour,
                tick.major ? major_grid_width : minor_grid_width);
            continue;
        }
        // Marks outside the frame, below it or left of it.
        const Point from = x_axis ? Point{at, area.bottom} : Point{area.left - tick_length, at};
        const Point to = x_axis ? Point{at, area.bottom + tick_length} : Point{area.left, at};
        add("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"%s\"/>\n", from.x,
            from.y, to.x, to.y, frame_colour);
        if (x_axis)
            add("<text class=\"x-tick\" x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\" "
                "font-size=\"%.1f\">%g</text>\n",
                at, area.bottom + x_label_drop, tick_label_size, tick.value);
        else
            // The label's y is the tick itself; dy centres the digits on it.
            add("<text class=\"y-tick\" x=\"%.1f\" y=\"%.1f\" dy=\"0.35em\" text-anchor=\"end\" "
                "font-size=\"%.1f\">%g</text>\n",
                area.left - y_label_gap, at, tick_label_size, tick.value);
    }
}

void SvgDocument::add_axes(const Box& area, const Axis& x, const Axis& y) {
    add_ticks(area, x, true, true);
    add_ticks(area, y, false, true);
    add("<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"none\" stroke=\"%s\" "
        "stroke-width=\"1\"/>\n",
        area.left, area.top, area.right - area.left, area.bottom - area.top, frame_colour);
    add_ticks(area, x, true, false);
    add_ticks(area, y, false, false);
}

void SvgDocument::add_axis_captions(const Box& area, const char* x_caption, const char* y_caption,
                                    double y_caption_x) {
    add_text(0.5 * (area.left + area.right), area.bottom + x_caption_drop, "middle", caption_size,
             x_caption);
    add("<text transform=\"translate(%.1f,%.1f) rotate(-90)\" text-anchor=\"middle\" "
        "font-size=\"%.1f\">%s</text>\n",
        y_caption_x, 0.5 * (area.top + area.bottom), caption_size,
        xml_text(y_caption, longest_text).c_str());
}

const std::string& SvgDocument::finish() {
    add("</svg>\n");
    return text_;
}

}  // namespace plot
