#include <algorithm>
#include <cmath>

#include "svg_plot.h"

namespace plot {

namespace {

// Appends the run points[first, end), all in one pixel column, as its first,
// lowest, highest and last point, in their order along the line.
void append_run(const std::vector<Point>& points, std::size_t first, std::size_t end,
                std::vector<Point>& thinned) {
    std::size_t lowest = first;
    std::size_t highest = first;
    for (std::size_t i = first + 1; i < end; ++i) {
        if (points[i].y < points[lowest].y) lowest = i;
        if (points[i].y > points[highest].y) highest = i;
    }
    std::size_t kept[] = {first, std::min(lowest, highest), std::max(lowest, highest), end - 1};
    std::size_t previous = end;  // none yet
    for (std::size_t index : kept) {
        if (index == previous) continue;
        thinned.push_back(points[index]);
        previous = index;
    }
}

}  // namespace

std::vector<Point> thin_to_pixel_columns(const std::vector<Point>& points) {
    std::vector<Point> thinned;
    std::size_t first = 0;
    while (first < points.size()) {
        double column = std::floor(points[first].x);
        std::size_t end = first + 1;
        while (end < points.size() && std::floor(points[end].x) == column) ++end;
        append_run(points, first, end, thinned);
        first = end;
    }
    return thinned;
}

}  // namespace plot
