#!/usr/bin/env python3
"""KESTOV --plot: the picture against the numbers of the same run.

    kestov_plot_test.py --program KESTOV --root SOURCE_DIR CASE [--emulator CMD]

Every case runs KESTOV with and without --plot on the same input: console,
status and text files must be identical, and "KESTOV.svg" must be a
standalone picture that renders. The P95/50 line, mapped back through the
labelled ticks, must give the values of "KESTOV.txt" within a pixel; the
input spectra, the legend, the title and the note are checked against the
fixture, the expected numbers worked out by hand in the table. No value
drawn touches the frame, every decade carries a label, and the colours of
named spectra are told apart also by a reader with a colour-vision
deficiency.
"""
import bisect
import os
import subprocess
import sys

import picture_check as pc

LEVEL_COLOUR = "#c00000"
PIXEL = 1.0


def lines(*pairs):
    return "".join(f"{f} {a}\n" for f, a in pairs).encode()


def spectra_files(names_and_points):
    files = {"files.in": "".join(n + "\n" for n, _ in names_and_points).encode()}
    for name, points in names_and_points:
        files[name] = lines(*points)
    return files


def example_files(root):
    folder = os.path.join(root, "examples", "srs")
    return {name: open(os.path.join(folder, name), "rb").read()
            for name in os.listdir(folder) if name == "files.in" or name.endswith(".srs")}


def capacity_maker(spectra):
    def make(root, folder):
        subprocess.run([sys.executable, os.path.join(root, "bench", "kestov",
                                                     "make_capacity_input.py"),
                        folder, str(spectra)], check=True)
    return make


ONE_DECADE = [round(10 ** (2 + i / 10), 3) for i in range(11)]
ONE_DECADE[0], ONE_DECADE[-1] = 100, 1000

# shown_inputs: the input points a log axis can show (one vertex each, when
# not thinned); note: how many points the note counts as not drawn.
CASES = {
    # The bundled examples, lognormal: eight named lines of 40 points.
    "examples": dict(
        files=example_files, stdin=b"2\n",
        title="P95/50 level of 8 spectra, lognormal model, k = 1.719, 100 to 9050.97 Hz",
        shown_inputs=8 * 40, note=None),
    # One frequency in the band: every line is a single dot, and both axes
    # still carry labelled ticks around it.
    "single_frequency": dict(
        files=spectra_files([("a.srs", [(50, 1), (100, 2)]), ("b.srs", [(100, 3), (150, 1)])]),
        stdin=b"2\n",
        title="P95/50 level of 2 spectra, lognormal model, k = 2.339, at 100 Hz",
        shown_inputs=2, note=None),
    # A band of exactly one decade: labels inside it as well as at its ends.
    "one_decade": dict(
        files=spectra_files([("d%d.srs" % s, [(f, 10 + s + (i % 3)) for i, f in enumerate(ONE_DECADE)])
                             for s in range(3)]),
        stdin=b"1\n",
        title="P95/50 level of 3 spectra, normal model, k = 1.939, 100 to 1000 Hz",
        shown_inputs=33, note=None, x_labels_include=[100, 200, 300, 500, 1000]),
    # All amplitudes equal: the level is that amplitude (sd 0), on a y axis
    # widened around it that still shows labelled values.
    "all_equal": dict(
        files=spectra_files([("e%d.srs" % s, [(100, 5), (200, 5), (400, 5), (800, 5)])
                             for s in range(3)]),
        stdin=b"1\n",
        title="P95/50 level of 3 spectra, normal model, k = 1.939, 100 to 800 Hz",
        shown_inputs=12, note=None),
    # Normal model with a zero and negative amplitudes: s1 loses 200 and
    # 300 Hz, s2 loses 300 Hz, and at 300 Hz the mean and the level are -1:
    # 3 + 2 points left out, the lines broken there.
    "non_positive_normal": dict(
        files=spectra_files([("s1.srs", [(100, 1), (200, 0), (300, -1), (400, 2)]),
                             ("s2.srs", [(100, 2), (200, 3), (300, -1), (400, 4)])]),
        stdin=b"1\n",
        title="P95/50 level of 2 spectra, normal model, k = 2.339, 100 to 400 Hz",
        shown_inputs=5,
        note="5 points at or below zero, or not finite, are not drawn on the log axes."),
    # Thirteen spectra: the first count drawn as a band.
    "thirteen_spectra_band": dict(
        files=spectra_files([("t%02d.srs" % s, [(100, 1 + s), (200, 20 - s), (400, 5 + (s % 4))])
                             for s in range(13)]),
        stdin=b"1\n",
        title="P95/50 level of 13 spectra, normal model, k = 1.687, 100 to 400 Hz",
        band=True, note=None),
    # Twelve spectra, the most drawn as lines: twelve colours, told apart.
    # The common band is 100 to 400 Hz; the top spectrum's 1000 at 200 Hz
    # lies on a decade, and must not touch the frame.
    "twelve_named": dict(
        files=spectra_files([("n%02d.srs" % s, [(100, 10 + 5 * s), (200, 1000 - 30 * s),
                                                (400, 50 + s)])
                             for s in range(12)]),
        stdin=b"1\n",
        title="P95/50 level of 12 spectra, normal model, k = 1.691, 100 to 400 Hz",
        shown_inputs=36, note=None, distinct_colours=12),
    # Capacity: twelve named lines and 500 spectra as a band, 10000 points each.
    "twelve_at_capacity": dict(
        files={}, maker=capacity_maker(12), stdin=b"2\n",
        title="P95/50 level of 12 spectra, lognormal model, k = 1.691, 10 to 10000 Hz",
        thinned=True, note=None),
    "five_hundred_at_capacity": dict(
        files={}, maker=capacity_maker(500), stdin=b"2\n",
        title="P95/50 level of 500 spectra, lognormal model, k = 1.64485, 10 to 10000 Hz",
        band=True, thinned=True, note=None),
    # --level and --sigma-db name the level, the method and k in the title
    # and the legend (k from scipy: nct.ppf(0.9, 7, norm.ppf(0.99) sqrt(8))
    # / sqrt(8) = 3.782549; norm.ppf(0.95) + norm.ppf(0.9) = 2.926405).
    "examples_level_99_90": dict(
        files=example_files, stdin=b"2\n", args=["--level", "99/90"],
        title="P99/90 level of 8 spectra, lognormal model, exact k = 3.78255, 100 to 9050.97 Hz",
        level_label="P99/90 level", shown_inputs=8 * 40, note=None),
    "known_sigma_one_spectrum": dict(
        files=spectra_files([("only.srs", [(100, 1), (200, 4), (400, 2)])]),
        stdin=b"2\n", args=["--sigma-db", "3", "--level", "95/90"],
        title=("P95/90 level of 1 spectrum, lognormal model, known sigma 3 dB, k = 2.92641, "
               "100 to 400 Hz"),
        level_label="P95/90 level", shown_inputs=3, note=None),
}


def result_points(text):
    points = []
    for line in text.splitlines():
        f, level = (float(v) for v in line.split())
        points.append((f, level))
    return points


def shows(f, a):
    return 0 < f < float("inf") and 0 < a < float("inf")


def check_level_line(panel, x_axis, y_axis, result, thinned):
    """The P95/50 elements against the shown lines of "KESTOV.txt"."""
    drawn = [p for e in pc.by_class(panel, "p95-level") for p in pc.points_of(e)]
    want = [(x_axis.to_pixel(f), y_axis.to_pixel(a)) for f, a in result if shows(f, a)]
    pc.check(want, "no level point to compare")
    if not thinned:
        pc.check(len(drawn) == len(want), f"{len(drawn)} level vertices, {len(want)} levels")
        for (dx, dy), (wx, wy) in zip(drawn, want):
            pc.check(abs(dx - wx) <= PIXEL and abs(dy - wy) <= PIXEL,
                     f"level drawn at ({dx}, {dy}), KESTOV.txt gives ({wx:.2f}, {wy:.2f})")
        return
    # Thinned to the pixel columns: every vertex is a level, and every level
    # lies within the drawn extent of the vertices within a pixel of it, so
    # no peak is lost.
    want.sort()
    drawn.sort()
    want_x = [x for x, _ in want]
    drawn_x = [x for x, _ in drawn]
    for x, y in drawn:
        near = want[bisect.bisect_left(want_x, x - PIXEL):bisect.bisect_right(want_x, x + PIXEL)]
        pc.check(any(abs(y - wy) <= PIXEL for _, wy in near), f"vertex ({x}, {y}) is no level")
    for x, y in want:
        near = drawn[bisect.bisect_left(drawn_x, x - PIXEL):bisect.bisect_right(drawn_x, x + PIXEL)]
        pc.check(near and min(ny for _, ny in near) - PIXEL <= y <= max(ny for _, ny in near) + PIXEL,
                 f"level at ({x:.2f}, {y:.2f}) lies outside the drawn line")


def input_amplitudes(files, names):
    values = []
    for name in names:
        numbers = files[name].split()
        values += [float(v) for v in numbers[1::2]]
    return values


def check_inputs(panel, root, case, run, names):
    lines_drawn = pc.by_class(panel, "input-spectrum")
    bands = pc.by_class(panel, "input-band", "polygon")
    legend = [pc.element_text(e) for e in pc.by_class(root, "legend")]
    lognormal = "lognormal" in case["title"]
    levels = [case.get("level_label", "P95/50 level"),
              "Mean of the logarithms" if lognormal else "Mean"]
    if case.get("band"):
        pc.check(not lines_drawn and bands, "many spectra: a band, not single lines")
        pc.check(legend == levels + [f"{len(names)} input spectra,", "smallest to largest"],
                 f"legend {legend}")
        return
    pc.check(not bands, "a band for few spectra")
    pc.check(legend == levels + names, f"legend {legend}, files.in {names}")
    if "shown_inputs" in case:
        vertices = sum(len(pc.points_of(e)) for e in lines_drawn)
        pc.check(vertices == case["shown_inputs"],
                 f"{vertices} input vertices, {case['shown_inputs']} shown points")


def check_band_extent(panel, y_axis, run, names):
    amplitudes = input_amplitudes(run.inputs, names)
    ys = [y for e in pc.by_class(panel, "input-band") for _, y in pc.points_of(e)]
    top, bottom = y_axis.to_pixel(max(amplitudes)), y_axis.to_pixel(min(amplitudes))
    pc.check(abs(min(ys) - top) <= PIXEL and abs(max(ys) - bottom) <= PIXEL,
             f"band {min(ys)}..{max(ys)}, inputs {top:.2f}..{bottom:.2f}")


# Told apart by their CIEDE2000 distance, from one another and from the
# level's red, the mean's black and the white ground: clearly with normal
# vision, and still with each of the three dichromacies simulated.
DISTINCT_NORMAL = 15.0
DISTINCT_DICHROMATIC = 7.5
FIXED_COLOURS = (LEVEL_COLOUR, "#000000", "#ffffff")


def check_colours(svg, panel, count):
    legend_lines = [e for e in svg.iter() if pc.local(e.tag) == "line"
                    and e.get("stroke") not in (None, LEVEL_COLOUR, "#000000")
                    and e.get("x2") is not None and float(e.get("x2")) > 730]
    colours = [e.get("stroke").lower() for e in legend_lines]
    pc.check(len(colours) == count and len(set(colours)) == count,
             f"{len(set(colours))} distinct legend colours of {len(colours)}: {colours}")
    drawn = [e.get("stroke", e.get("fill")).lower() for e in pc.by_class(panel, "input-spectrum")]
    pc.check(drawn == colours, f"the lines' colours {drawn} are not the legend's {colours}")
    for vision, least in [(None, DISTINCT_NORMAL)] + [(v, DISTINCT_DICHROMATIC)
                                                       for v in pc.DICHROMACIES]:
        distance, a, b = pc.closest_colours(colours, FIXED_COLOURS, vision)
        pc.check(distance >= least, f"{a} and {b} are {distance:.1f} apart with "
                 f"{vision or 'normal vision'}, less than {least}")


def check_margins_and_labels(panel, x_axis, y_axis, x_ticks, y_ticks):
    frame = pc.frame_of(panel)
    left, top, right, bottom = frame
    ys = [y for css in ("p95-level", "mean-level", "input-spectrum", "input-band")
          for e in pc.by_class(panel, css) for _, y in pc.points_of(e)]
    pc.check_inside_frame(frame, ys, "the highest and lowest values drawn")
    pc.check_decades_labelled(x_ticks, x_axis, left, right, "frequency axis")
    pc.check_decades_labelled(y_ticks, y_axis, bottom, top, "amplitude axis")


def run_case(program, root, name, emulator):
    case = CASES[name]

    def prepare(folder):
        files = case["files"](root) if callable(case["files"]) else case["files"]
        pc.write_tree(folder, files)
        if "maker" in case:
            case["maker"](root, folder)

    run = pc.PlotRun(program, prepare, case["stdin"], "KESTOV.svg", emulator,
                     case.get("args", []))
    try:
        pc.check(run.status == 0, f"exit status {run.status}")
        svg = pc.parse_svg(run.picture)
        panel = pc.group(svg, "level-panel")
        x_axis, y_axis, x_ticks, y_ticks = pc.panel_axes(panel, log=True)
        for value in case.get("x_labels_include", []):
            pc.check(any(abs(v - value) < 1e-9 * value for v, _ in x_ticks),
                     f"no x label {value}: {[v for v, _ in x_ticks]}")

        titles = [pc.element_text(e) for e in pc.by_class(svg, "title")]
        pc.check(titles == [case["title"]], f"title {titles}")
        notes = [pc.element_text(e) for e in pc.by_class(svg, "note")]
        pc.check(notes == ([case["note"]] if case["note"] else []), f"note {notes}")

        check_level_line(panel, x_axis, y_axis, result_points(run.text("KESTOV.txt")),
                         case.get("thinned", False))
        names = run.inputs["files.in"].decode().split()
        check_inputs(panel, svg, case, run, names)
        if case.get("band"):
            check_band_extent(panel, y_axis, run, names)
        if case["note"] is None or "not drawn" in case["note"]:
            check_margins_and_labels(panel, x_axis, y_axis, x_ticks, y_ticks)
        if "distinct_colours" in case:
            check_colours(svg, panel, case["distinct_colours"])

        image = pc.render(run.picture_path)
        pc.check_not_blank(image)
        pc.check_colour_present(image, LEVEL_COLOUR, 20, "the P95/50 line")
    finally:
        run.close()


if __name__ == "__main__":
    sys.exit(pc.main(CASES, run_case))
