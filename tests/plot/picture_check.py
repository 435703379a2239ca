"""Shared checks of the result pictures: runs a program with and without
--plot, reads the SVG as XML, calibrates each panel's axes from its own tick
labels, and renders the file with rsvg-convert to read its pixels.

Nothing here knows how the programs place a point: positions are mapped back
through the labelled ticks that a reader of the picture would use.
"""
import argparse
import math
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from tree import snapshot, write_tree  # noqa: E402,F401

SVG = "{http://www.w3.org/2000/svg}"
MAX_BYTES = 1_000_000
PICTURE_WIDTH = 1000
SMALLEST_FONT = 12.0
# The tags a standalone, script-free picture never needs.
FORBIDDEN_TAGS = {"script", "foreignObject", "a", "image", "use", "style", "font", "font-face"}
SKIP = 77


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def tools_missing():
    """The renderer and the image reader, or why they are missing."""
    if shutil.which("rsvg-convert") is None:
        return "rsvg-convert not found (Debian package librsvg2-bin)"
    try:
        import PIL  # noqa: F401
    except ImportError:
        return "PIL not importable (Debian package python3-pil, /usr/bin/python3)"
    return None


# ---------------------------------------------------------------- running

def run(program, folder, stdin, arguments, emulator=""):
    command = shlex.split(emulator) + [os.path.abspath(program)] + arguments
    result = subprocess.run(command, cwd=folder, input=stdin, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, start_new_session=True, timeout=600)
    return result.stdout, result.returncode, snapshot(folder)


class PlotRun:
    """One input run twice, with and without --plot: the console, the status
    and every text file must agree; the picture is the only extra file."""

    def __init__(self, program, prepare, stdin, picture_name, emulator="", arguments=()):
        self.scratch = tempfile.mkdtemp(prefix="plot-test-")
        plain_dir = os.path.join(self.scratch, "plain")
        plot_dir = os.path.join(self.scratch, "plot")
        for folder in (plain_dir, plot_dir):
            os.makedirs(folder)
            prepare(folder)
        inputs = snapshot(plot_dir)
        plain = run(program, plain_dir, stdin, list(arguments), emulator)
        self.stdout, self.status, after = run(program, plot_dir, stdin,
                                              list(arguments) + ["--plot"], emulator)
        check(self.stdout == plain[0], "the console differs from a run without --plot")
        check(self.status == plain[1], f"exit status {self.status}, without --plot {plain[1]}")
        check(picture_name not in plain[2], "a run without --plot wrote a picture")
        outputs = {k: v for k, v in after.items() if k != picture_name}
        check(outputs == plain[2], "the files differ from a run without --plot: "
              f"{sorted(set(outputs) ^ set(plain[2])) or 'contents'}")
        self.files = after
        self.inputs = inputs
        self.picture_path = os.path.join(plot_dir, picture_name)
        self.picture = after.get(picture_name)
        self.folder = plot_dir

    def text(self, name):
        return self.files[name].decode("latin-1").replace("\r\n", "\n")

    def close(self):
        shutil.rmtree(self.scratch, ignore_errors=True)


# ---------------------------------------------------------------- the SVG

def local(tag):
    return tag[len(SVG):] if tag.startswith(SVG) else tag


def parse_svg(data):
    """The root element, after the checks every picture must pass."""
    check(data is not None, "no picture written")
    check(len(data) <= MAX_BYTES, f"picture of {len(data)} bytes, more than {MAX_BYTES}")
    root = ElementTree.fromstring(data)
    check(root.tag == SVG + "svg", f"root element {root.tag}")
    check(root.get("version") == "1.1", "not SVG 1.1")
    view_box = root.get("viewBox", "").split()
    check(len(view_box) == 4 and float(view_box[2]) == PICTURE_WIDTH,
          f"viewBox {root.get('viewBox')!r}")
    for element in root.iter():
        tag = local(element.tag)
        check(tag not in FORBIDDEN_TAGS, f"<{tag}> in a standalone picture")
        for name, value in element.attrib.items():
            check("href" not in name and not name.startswith("on"), f"attribute {name}")
            check("url(" not in value and "@import" not in value, f"reference in {name}")
        if tag == "text":
            check(float(element.get("font-size", "0")) >= SMALLEST_FONT,
                  f"text {element_text(element)!r} smaller than {SMALLEST_FONT} px")
    return root


def element_text(element):
    return "".join(element.itertext())


def by_class(root, css_class, tag=None):
    return [e for e in root.iter() if e.get("class") == css_class
            and (tag is None or local(e.tag) == tag)]


def group(root, group_id):
    found = [e for e in root.iter() if e.get("id") == group_id]
    check(len(found) == 1, f"{len(found)} groups {group_id}")
    return found[0]


def points_of(element):
    """The vertices of a polyline or polygon, or the centre of a dot."""
    if local(element.tag) == "circle":
        return [(float(element.get("cx")), float(element.get("cy")))]
    pairs = element.get("points").split()
    return [tuple(float(v) for v in pair.split(",")) for pair in pairs]


class AxisMap:
    """Value to pixel along one axis, from the axis's own labelled ticks."""

    def __init__(self, ticks, log):
        check(len(ticks) >= 2, f"{len(ticks)} labelled ticks: an axis needs two to be read")
        self.log = log
        transform = (lambda v: math.log10(v)) if log else (lambda v: v)
        (v0, p0), (v1, p1) = ticks[0], ticks[-1]
        self.t0, self.p0 = transform(v0), p0
        self.scale = (p1 - p0) / (transform(v1) - self.t0)
        # Every label must sit where the first and the last put it.
        for value, position in ticks:
            check(abs(self.to_pixel(value) - position) < 0.2,
                  f"tick {value} at {position}, not on the axis of the others")

    def to_pixel(self, value):
        t = math.log10(value) if self.log else value
        return self.p0 + (t - self.t0) * self.scale

    def to_value(self, pixel):
        t = self.t0 + (pixel - self.p0) / self.scale
        return 10.0 ** t if self.log else t


def tick_labels(panel, css_class, coordinate):
    ticks = []
    for element in by_class(panel, css_class, "text"):
        ticks.append((float(element_text(element)), float(element.get(coordinate))))
    return sorted(ticks)


def panel_axes(panel, log):
    x_ticks = tick_labels(panel, "x-tick", "x")
    y_ticks = tick_labels(panel, "y-tick", "y")
    return AxisMap(x_ticks, log), AxisMap(y_ticks, log), x_ticks, y_ticks


# ---------------------------------------------------------------- pixels

def render(svg_path):
    """The picture rendered 1000 pixels wide, as an RGB image."""
    from PIL import Image
    png_path = svg_path + ".png"
    result = subprocess.run(["rsvg-convert", "-w", str(PICTURE_WIDTH), "-f", "png", "-o", png_path,
                             svg_path], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    check(result.returncode == 0, f"rsvg-convert failed: {result.stderr.decode(errors='replace')}")
    image = Image.open(png_path).convert("RGB")
    check(image.size[0] == PICTURE_WIDTH, f"rendered {image.size[0]} pixels wide")
    return image


def colour_pixels(image, colour, tolerance=12):
    hexes = colour.lstrip("#")
    want = tuple(int(hexes[i:i + 2], 16) for i in (0, 2, 4))
    return sum(1 for pixel in image.getdata()
               if all(abs(a - b) <= tolerance for a, b in zip(pixel, want)))


def check_not_blank(image):
    pixels = list(image.getdata())
    inked = sum(1 for p in pixels if min(p) < 200)
    check(inked > 0.01 * len(pixels), f"only {inked} of {len(pixels)} pixels carry ink")


def check_colour_present(image, colour, at_least, what):
    found = colour_pixels(image, colour)
    check(found >= at_least, f"{what}: {found} pixels of {colour}, expected at least {at_least}")


def main(cases, run_case):
    """The command line of a picture test: one case of `cases`, run by
    run_case(program, root, name, emulator); skipped without the tools."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--root", required=True)
    parser.add_argument("--emulator", default="")
    # Windows line ends: the checks read the text files with either.
    parser.add_argument("--crlf", action="store_true")
    parser.add_argument("case", choices=sorted(cases))
    args = parser.parse_args()
    missing = tools_missing()
    if missing:
        print("skipped:", missing)
        return SKIP
    try:
        run_case(args.program, args.root, args.case, args.emulator)
    except Failure as failure:
        print(f"case {args.case} FAILED: {failure}")
        return 1
    print(f"case {args.case} passed")
    return 0


# ---------------------------------------------------------------- frames and margins

def frame_of(panel):
    """(left, top, right, bottom) of the panel's frame: its unfilled rectangle."""
    frames = [e for e in panel.iter() if local(e.tag) == "rect" and e.get("fill") == "none"]
    check(len(frames) == 1, f"{len(frames)} frames in a panel")
    f = frames[0]
    left, top = float(f.get("x")), float(f.get("y"))
    return left, top, left + float(f.get("width")), top + float(f.get("height"))


def check_inside_frame(frame, ys, what, margin=2.0):
    """No extreme value touches the frame: a margin above the highest and below the lowest."""
    _, top, _, bottom = frame
    check(ys, f"{what}: nothing drawn")
    check(min(ys) >= top + margin, f"{what}: highest point at {min(ys)}, frame top {top}")
    check(max(ys) <= bottom - margin, f"{what}: lowest point at {max(ys)}, frame bottom {bottom}")


def check_decades_labelled(ticks, axis, low_pixel, high_pixel, what):
    """Every power of ten on a log axis carries a label, and each end of the
    axis lies within reading distance of one."""
    labelled = [v for v, _ in ticks]
    low, high = sorted((axis.to_value(low_pixel), axis.to_value(high_pixel)))
    k = math.ceil(math.log10(low) - 1e-9)
    while 10.0 ** k <= high * (1 + 1e-9):
        check(any(abs(v - 10.0 ** k) <= 1e-9 * 10.0 ** k for v in labelled),
              f"{what}: the decade {10.0 ** k:g} has no label: {labelled}")
        k += 1
    positions = [p for _, p in ticks]
    for end in (low_pixel, high_pixel):
        check(min(abs(p - end) for p in positions) <= 40.0,
              f"{what}: no label within 40 pixels of the end at {end}: {ticks}")


# ---------------------------------------------------------------- colours

# Machado, Oliveira and Fernandes (2009), severity 1: linear RGB as seen
# with protanopia, deuteranopia and tritanopia.
DICHROMACIES = {
    "protanopia": ((0.152286, 1.052583, -0.204868), (0.114503, 0.786281, 0.099216),
                   (-0.003882, -0.048116, 1.051998)),
    "deuteranopia": ((0.367322, 0.860646, -0.227968), (0.280085, 0.672501, 0.047413),
                     (-0.011820, 0.042940, 0.968881)),
    "tritanopia": ((1.255528, -0.076749, -0.178779), (-0.078411, 0.930809, 0.147602),
                   (0.004733, 0.691367, 0.303900)),
}


def _linear_rgb(colour):
    h = colour.lstrip("#")
    out = []
    for i in (0, 2, 4):
        c = int(h[i:i + 2], 16) / 255.0
        out.append(c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4)
    return out


def lab(colour, vision=None):
    """CIELAB (D65) of an sRGB colour, as seen with normal vision or a dichromacy."""
    rgb = _linear_rgb(colour)
    if vision:
        rgb = [min(1.0, max(0.0, sum(m * c for m, c in zip(row, rgb))))
               for row in DICHROMACIES[vision]]
    r, g, b = rgb
    xyz = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b,
           0.2126729 * r + 0.7151522 * g + 0.0721750 * b,
           0.0193339 * r + 0.1191920 * g + 0.9503041 * b)
    f = [t ** (1 / 3) if t > 216 / 24389 else (24389 / 27 * t + 16) / 116
         for t in (xyz[0] / 0.95047, xyz[1], xyz[2] / 1.08883)]
    return 116 * f[1] - 16, 500 * (f[0] - f[1]), 200 * (f[1] - f[2])


def ciede2000(lab1, lab2):
    L1, a1, b1 = lab1
    L2, a2, b2 = lab2
    c_mean = (math.hypot(a1, b1) + math.hypot(a2, b2)) / 2
    g = 0.5 * (1 - math.sqrt(c_mean ** 7 / (c_mean ** 7 + 25 ** 7)))
    a1, a2 = (1 + g) * a1, (1 + g) * a2
    c1, c2 = math.hypot(a1, b1), math.hypot(a2, b2)
    h1 = math.degrees(math.atan2(b1, a1)) % 360
    h2 = math.degrees(math.atan2(b2, a2)) % 360
    dh = 0.0 if c1 * c2 == 0 else (h2 - h1 + 180) % 360 - 180
    dH = 2 * math.sqrt(c1 * c2) * math.sin(math.radians(dh) / 2)
    L_mean, c_mean = (L1 + L2) / 2, (c1 + c2) / 2
    if c1 * c2 == 0:
        h_mean = h1 + h2
    elif abs(h1 - h2) <= 180:
        h_mean = (h1 + h2) / 2
    else:
        h_mean = (h1 + h2 + 360) / 2 if h1 + h2 < 360 else (h1 + h2 - 360) / 2
    t = (1 - 0.17 * math.cos(math.radians(h_mean - 30)) + 0.24 * math.cos(math.radians(2 * h_mean))
         + 0.32 * math.cos(math.radians(3 * h_mean + 6)) - 0.20 * math.cos(math.radians(4 * h_mean - 63)))
    rotation = 30 * math.exp(-((h_mean - 275) / 25) ** 2)
    rc = 2 * math.sqrt(c_mean ** 7 / (c_mean ** 7 + 25 ** 7))
    sl = 1 + 0.015 * (L_mean - 50) ** 2 / math.sqrt(20 + (L_mean - 50) ** 2)
    sc = 1 + 0.045 * c_mean
    sh = 1 + 0.015 * c_mean * t
    rt = -math.sin(math.radians(2 * rotation)) * rc
    return math.sqrt(((L2 - L1) / sl) ** 2 + ((c2 - c1) / sc) ** 2 + (dH / sh) ** 2
                     + rt * ((c2 - c1) / sc) * (dH / sh))


def closest_colours(colours, others=(), vision=None):
    """The smallest CIEDE2000 distance between two of `colours`, or one of
    them and one of `others`, and that pair."""
    seen = {c: lab(c, vision) for c in list(colours) + list(others)}
    pairs = [(a, b) for i, a in enumerate(colours) for b in list(colours[i + 1:]) + list(others)]
    return min((ciede2000(seen[a], seen[b]), a, b) for a, b in pairs)
