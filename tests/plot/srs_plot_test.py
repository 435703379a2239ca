#!/usr/bin/env python3
"""shock-srs --plot: srs/srs.svg against the spectrum files of the same run.

Each case runs shock-srs with and without --plot (the console and the
files must agree; the picture is the only extra file), then reads the
picture: its title, its legend, and every drawn spectrum mapped back
through the labelled ticks onto the values of its .srs file (within half a
pixel), or, for more than twelve histories, the band between the smallest
and largest value at each frequency; last, it is rendered with
rsvg-convert and must carry ink in the first spectrum's colour.
"""
import math
import os
import sys

import picture_check as pc

PIXEL = 0.5
FIRST_COLOUR = "#0077bb"
GRID_ARGS = ["--q", "10", "--fmin", "10", "--fmax", "500", "--per-octave", "6"]


def examples(root, count=4):
    """The example shocks, cycled to `count` histories under names of their own."""
    names = ["shock_a.txt", "shock_b.txt", "shock_c.txt", "shock_d.txt"]
    files = {}
    listed = []
    for i in range(count):
        source = names[i % 4]
        name = source if i < 4 else "copy%02d_%s" % (i, source)
        with open(os.path.join(root, "examples", "shock", source), "rb") as f:
            data = f.read()
        if i >= 4:
            # A copy scaled, so that the band has a width.
            lines = data.decode().split("\n")
            data = "\n".join("%s %.6g" % (l.split()[0], float(l.split()[1]) * (1 + 0.05 * i))
                             for l in lines if l.strip()).encode() + b"\n"
        files[name] = data
        listed.append(name)
    files["files.in"] = ("\n".join(listed) + "\n").encode()
    return files


CASES = {
    "examples": dict(files=lambda root: examples(root), args=GRID_ARGS,
                     title="maximax SRS of 4 histories, Q = 10, 10 to 500 at 6 per octave"),
    "thirteen_band": dict(files=lambda root: examples(root, 13),
                          args=GRID_ARGS + ["--type", "pseudo-velocity", "--plain"],
                          title="pseudo-velocity SRS of 13 histories, Q = 10, 10 to 500 at 6 per "
                                "octave, plain filter", band=True),
    "silent": dict(files=lambda root: {"files.in": b"quiet.txt\n",
                                       "quiet.txt": b"0 0\n0.001 0\n0.002 0\n"},
                   args=["--q", "10", "--fmin", "10", "--fmax", "100", "--per-octave", "1"],
                   title="maximax SRS of 1 history, Q = 10, 10 to 100 at 1 per octave",
                   note="4 values at or below zero are not drawn on the log axes.", silent=True),
}


def spectra_of(run, names):
    spectra = []
    for name in names:
        numbers = [float(v) for v in run.text("srs/" + name).split()]
        spectra.append(list(zip(numbers[0::2], numbers[1::2])))
    return spectra


def check_lines(panel, x_axis, y_axis, spectra):
    lines = pc.by_class(panel, "spectrum")
    pc.check(len(lines) == len(spectra), f"{len(lines)} lines for {len(spectra)} spectra")
    for line, spectrum in zip(lines, spectra):
        drawn = pc.points_of(line)
        pc.check(len(drawn) == len(spectrum), f"{len(drawn)} vertices, {len(spectrum)} values")
        for (dx, dy), (f, value) in zip(drawn, spectrum):
            wx, wy = x_axis.to_pixel(f), y_axis.to_pixel(value)
            pc.check(abs(dx - wx) <= PIXEL and abs(dy - wy) <= PIXEL,
                     f"{f} Hz drawn at ({dx}, {dy}), the file gives ({wx:.2f}, {wy:.2f})")


def check_band(panel, x_axis, y_axis, spectra):
    pc.check(not pc.by_class(panel, "spectrum"), "single lines beside the band")
    bands = pc.by_class(panel, "spectrum-band", "polygon")
    pc.check(len(bands) == 1, f"{len(bands)} bands")
    outline = pc.points_of(bands[0])
    count = len(spectra[0])
    pc.check(len(outline) == 2 * count, f"band of {len(outline)} vertices for {count} frequencies")
    upper, lower = outline[:count], outline[count:][::-1]
    for k in range(count):
        f = spectra[0][k][0]
        values = [s[k][1] for s in spectra]
        for (px, py), want in ((upper[k], max(values)), (lower[k], min(values))):
            pc.check(abs(px - x_axis.to_pixel(f)) <= PIXEL and
                     abs(py - y_axis.to_pixel(want)) <= PIXEL,
                     f"band at {f} Hz: ({px}, {py}), the files give {want}")


def run_case(program, root, name, emulator):
    case = CASES[name]

    def prepare(folder):
        pc.write_tree(folder, case["files"](root))

    run = pc.PlotRun(program, prepare, b"", "srs/srs.svg", emulator, case["args"])
    try:
        pc.check(run.status == 0, f"exit status {run.status}")
        svg = pc.parse_svg(run.picture)
        titles = [pc.element_text(e) for e in pc.by_class(svg, "title")]
        pc.check(titles == [case["title"]], f"title {titles}")
        notes = [pc.element_text(e) for e in pc.by_class(svg, "note")]
        pc.check(notes == ([case["note"]] if "note" in case else []), f"note {notes}")
        histories = run.inputs["files.in"].decode().split()
        written = run.text("srs/files.in").split()
        legend = [pc.element_text(e) for e in pc.by_class(svg, "legend")]
        want_legend = ([f"{len(histories)} spectra,", "smallest to largest"] if case.get("band")
                       else histories)
        pc.check(legend == want_legend, f"legend {legend}")
        panel = pc.group(svg, "srs-panel")
        x_axis, y_axis, x_ticks, _ = pc.panel_axes(panel, log=True)
        spectra = spectra_of(run, written)
        grid = [f for f, _ in spectra[0]]
        # The x axis is the grid's, also where nothing shows on it.
        pc.check(x_ticks[0][0] <= grid[0] < x_ticks[-1][0] <= grid[-1] * 10,
                 f"x labels {x_ticks[0][0]}..{x_ticks[-1][0]} for a grid of {grid[0]}..{grid[-1]}")
        if case.get("silent"):
            pc.check(not pc.by_class(panel, "spectrum"), "a line drawn for zeros")
            return
        if case.get("band"):
            check_band(panel, x_axis, y_axis, spectra)
        else:
            check_lines(panel, x_axis, y_axis, spectra)
        image = pc.render(run.picture_path)
        pc.check_not_blank(image)
        if not case.get("band"):
            pc.check_colour_present(image, FIRST_COLOUR, 20, "the first spectrum")
    finally:
        run.close()


if __name__ == "__main__":
    sys.exit(pc.main(CASES, run_case))
