"""zuravavere-dump --plot, its pictures read back by decoders of its own:
PNG through zlib and struct, SVG through Python's XML parser, PDF through
zlib on its streams. The particles sit where the axes put them and have the
colours viridis gives their values.

  plot_test.py --converter PATH --dump PATH --generator PATH --examples DIR
               [unittest options]
"""

import math
import os
import re
import struct
import unittest
import xml.etree.ElementTree as ElementTree
import zlib

import particle_test_support as support
from particle_test_support import (INFINITY, NAN, NEGATIVE_INFINITY, Workspace, bits,
                                   particle_file)

WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
GREY = (128, 128, 128)
# Viridis's published entries 0, 128 and 255 (#440154, #21918c, #fde725).
VIRIDIS_LOW = (0x44, 0x01, 0x54)
VIRIDIS_MIDDLE = (0x21, 0x91, 0x8C)
VIRIDIS_HIGH = (0xFD, 0xE7, 0x25)


# -- PNG ----------------------------------------------------------------------------


def read_png(path):
    """(width, height, rows), each row a list of (r, g, b); 8-bit RGB or RGBA
    only, which is what cairo writes."""
    with open(path, "rb") as file:
        data = file.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    position = 8
    compressed = b""
    header = None
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        crc = struct.unpack(">I", data[position + 8 + length:position + 12 + length])[0]
        assert zlib.crc32(kind + body) == crc, f"bad CRC in {kind!r}"
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed += body
        position += 12 + length
        if kind == b"IEND":
            break
    width, height, depth, colour_type, _, _, interlace = header
    assert depth == 8 and colour_type in (2, 6) and interlace == 0, header
    channels = 3 if colour_type == 2 else 4
    raw = zlib.decompress(compressed)
    stride = width * channels
    assert len(raw) == height * (stride + 1)
    rows = []
    previous = bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind = raw[start]
        line = bytearray(raw[start + 1:start + 1 + stride])
        # The filters without a left neighbour, row at a time; the others byte by byte.
        if kind == 0:
            pass
        elif kind == 2:
            line = bytearray((a + b) & 0xFF for a, b in zip(line, previous))
        else:
            assert kind in (1, 3, 4), f"filter {kind}"
            for i in range(stride):
                left = line[i - channels] if i >= channels else 0
                up = previous[i]
                corner = previous[i - channels] if i >= channels else 0
                if kind == 1:
                    line[i] = (line[i] + left) & 0xFF
                elif kind == 3:
                    line[i] = (line[i] + (left + up) // 2) & 0xFF
                else:
                    p = left + up - corner
                    pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                    predictor = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                    line[i] = (line[i] + predictor) & 0xFF
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def find_frame(width, height, rows):
    """The inside of the plot's frame (left, top, right, bottom, ends
    excluded): its lines are the only black rows longer than half the
    picture and the first two such columns (the colour bar's follow)."""
    columns = [x for x in range(width)
               if sum(rows[y][x] == BLACK for y in range(height)) > height // 2]
    lines = [y for y in range(height) if sum(pixel == BLACK for pixel in rows[y]) > width // 2]
    assert len(columns) >= 2 and len(lines) == 2, (columns, lines)
    return columns[0] + 1, lines[0] + 1, columns[1], lines[1]


def squares(rows, frame):
    """The particles inside FRAME as squares_of_side finds them."""
    return squares_of_side(rows, frame)[1]


def squares_of_side(rows, frame):
    """The particles inside FRAME: each group of touching non-white pixels
    must be a square of one colour, all of one side; that side, and
    (centre x, centre y, colour) each, left to right."""
    left, top, right, bottom = frame
    sides = set()
    seen = set()
    found = []
    for y in range(top, bottom):
        for x in range(left, right):
            if rows[y][x] == WHITE or (x, y) in seen:
                continue
            group, todo = [], [(x, y)]
            seen.add((x, y))
            while todo:
                px, py = todo.pop()
                group.append((px, py))
                for nx, ny in ((px + 1, py), (px - 1, py), (px, py + 1), (px, py - 1)):
                    if (left <= nx < right and top <= ny < bottom and (nx, ny) not in seen
                            and rows[ny][nx] != WHITE):
                        seen.add((nx, ny))
                        todo.append((nx, ny))
            xs = sorted({px for px, _ in group})
            ys = sorted({py for _, py in group})
            colours = {rows[py][px] for px, py in group}
            side = len(xs)
            assert len(group) == side * side and len(ys) == side and len(colours) == 1, \
                f"not a square of one colour at {x}, {y}: {group} {colours}"
            sides.add(side)
            found.append((xs[0] + side / 2, ys[0] + side / 2, colours.pop()))
    assert len(sides) <= 1, f"squares of sides {sides}"
    return (sides.pop() if sides else None), sorted(found)


def colour_bar(rows, frame):
    """The colour bar's inside (left, top, right, bottom, ends excluded): the
    first two columns right of FRAME black from its top to its bottom."""
    _, top, right, bottom = frame
    columns = [x for x in range(right + 1, len(rows[0]))
               if all(rows[y][x] == BLACK for y in range(top, bottom))]
    assert len(columns) == 2, columns
    return columns[0] + 1, top, columns[1], bottom


def colour_bar_marks(rows, bar):
    """The rows of the tick marks right of the colour bar."""
    _, top, right, bottom = bar
    return [y for y in range(top - 1, bottom + 1) if rows[y][right + 2] == BLACK]


def automatic_side(frame, particles, scale=1.0):
    """The documented rule: squares that would cover a twentieth of the
    frame, from 2 to 8 pixels times the picture's scale."""
    left, top, right, bottom = frame
    side = math.sqrt((right - left) * (bottom - top) / 20 / particles)
    return round(min(max(side, 2 * scale), 8 * scale))


def tick_columns(rows, frame):
    """The columns of the tick marks under the frame."""
    left, _, right, bottom = frame
    return [x for x in range(left - 1, right + 1) if rows[bottom + 3][x] == BLACK]


def one_block(rows, labels=(b"value",)):
    """A file of one block (step 7, TIME 0.5) of ROWS: (x, y, value) as Python
    numbers or bit patterns of the support module (ints)."""
    def word(v):
        return v if isinstance(v, int) else bits(v)
    return particle_file(list(labels), [(7, bits(0.5), [[word(x), word(y), bits(0.0), word(v)]
                                                        for x, y, v in rows])])


class PngPlot(unittest.TestCase):
    def setUp(self):
        self.work = Workspace()
        self.addCleanup(self.work.close)

    def plot(self, data, *options, name="plot.png"):
        self.work.write("cloud__bin.ztp", data)
        run = self.work.run("cloud__bin.ztp", "--plot", "0", name, *options)
        self.assertEqual((run.returncode, run.stderr), (0, b""))
        return read_png(self.work.path(name))

    def test_particles_land_where_the_axes_put_them_in_their_colours(self):
        # Two opposite corners, one inside, a NaN value, and one left out.
        width, height, rows = self.plot(one_block([
            (0.0, 0.0, 0.0), (3.0, 4.0, 128.0), (7.0, 1.0, NAN), (10.0, 5.0, 255.0),
            (INFINITY, 2.0, 50.0)]))
        self.assertEqual((width, height), (1200, 900))
        frame = find_frame(width, height, rows)
        low, inner, nan, high = squares(rows, frame)
        self.assertEqual([low[2], inner[2], nan[2], high[2]],
                         [VIRIDIS_LOW, VIRIDIS_MIDDLE, GREY, VIRIDIS_HIGH])
        # Equal scales: 10 units across take twice the pixels of 5 units up.
        across, up = high[0] - low[0], low[1] - high[1]
        self.assertAlmostEqual(across / 10, up / 5, delta=0.25)
        for (x, y), square in (((3, 4), inner), ((7, 1), nan)):
            self.assertAlmostEqual(square[0], low[0] + across * x / 10, delta=1)
            self.assertAlmostEqual(square[1], low[1] - up * y / 5, delta=1)
        # The cloud is centred in the frame, and x = 0 and x = 10 are ticks.
        self.assertAlmostEqual((low[0] + high[0]) / 2, (frame[0] + frame[2]) / 2, delta=1)
        self.assertAlmostEqual((low[1] + high[1]) / 2, (frame[1] + frame[3]) / 2, delta=1)
        ticks = tick_columns(rows, frame)
        for square in (low, high):
            self.assertTrue(any(abs(square[0] - 0.5 - tick) <= 1 for tick in ticks),
                            (square, ticks))
        # Five particles: the largest squares; the colour bar, 0 to 255, has
        # marks at 0, 50, ... 250 from its bottom up.
        self.assertEqual(squares_of_side(rows, frame)[0], 8)
        bar = colour_bar(rows, frame)
        marks = colour_bar_marks(rows, bar)
        expected = [bar[1] + (255 - value) / 255 * (bar[3] - bar[1]) for value in range(250, -1, -50)]
        self.assertEqual(len(marks), len(expected), marks)
        for mark, row in zip(marks, expected):
            self.assertAlmostEqual(mark, row, delta=1.5)

    def test_infinite_values_take_the_ends_and_a_single_value_the_middle(self):
        width, height, rows = self.plot(one_block([
            (0.0, 0.0, 1.0), (1.0, 1.0, INFINITY), (2.0, 2.0, NEGATIVE_INFINITY),
            (3.0, 3.0, 2.0)]))
        colours = [colour for _, _, colour in squares(rows, find_frame(width, height, rows))]
        self.assertEqual(colours, [VIRIDIS_LOW, VIRIDIS_HIGH, VIRIDIS_LOW, VIRIDIS_HIGH])

        # One value, and y of extent 0: the middle colour, on the frame's middle row.
        width, height, rows = self.plot(one_block([(0.0, 2.0, 9.0), (4.0, 2.0, 9.0)]),
                                        "--size", "800x600", name="flat.png")
        self.assertEqual((width, height), (800, 600))
        frame = find_frame(width, height, rows)
        found = squares(rows, frame)
        self.assertEqual([colour for _, _, colour in found], [VIRIDIS_MIDDLE] * 2)
        for _, y, _ in found:
            self.assertAlmostEqual(y, (frame[1] + frame[3]) / 2, delta=1)

    def test_color_and_view_pick_the_variable_and_the_plane(self):
        data = particle_file([b"time(ZTP)", b"a", b"b"], [(1, bits(0.0), [
            [bits(0.0), bits(9.0), bits(0.0), bits(1.0), bits(0.0), bits(5.0)],
            [bits(4.0), bits(9.0), bits(2.0), bits(1.0), bits(1.0), bits(0.0)]])])
        # By default "a", the first without (ZTP): low on the left, high on the right.
        width, height, rows = self.plot(data, "--view", "xz")
        found = squares(rows, find_frame(width, height, rows))
        self.assertEqual([colour for _, _, colour in found], [VIRIDIS_LOW, VIRIDIS_HIGH])
        self.assertGreater(found[0][1], found[1][1], "z grows upwards")
        width, height, rows = self.plot(data, "--color", "b", "--view", "yz", name="b.png")
        found = squares(rows, find_frame(width, height, rows))
        # y is 9 for both: one column; b is 5 at z = 0 and 0 at z = 2.
        self.assertEqual(found[0][0], found[1][0])
        self.assertEqual({(y, colour) for _, y, colour in found},
                         {(max(y for _, y, _ in found), VIRIDIS_HIGH),
                          (min(y for _, y, _ in found), VIRIDIS_LOW)})


def graded_cloud(count, outliers=()):
    """COUNT particles on a grid 50 wide, 0.2 apart, whose value grows from
    0 to 1 left to right, then OUTLIERS, (x, y, value) each."""
    rows = [(i % 50 * 0.2, i // 50 * 0.2, i % 50 / 49) for i in range(count)]
    return rows + list(outliers)


def frame_colours(rows, frame):
    left, top, right, bottom = frame
    return {rows[y][x] for y in range(top, bottom) for x in range(left, right)} - {WHITE}


class RangeAndPointSize(unittest.TestCase):
    def setUp(self):
        self.work = Workspace()
        self.addCleanup(self.work.close)

    def plot(self, rows, *options, name="plot.png"):
        self.work.write("cloud__bin.ztp", one_block(rows))
        run = self.work.run("cloud__bin.ztp", "--plot", "0", name, *options)
        self.assertEqual((run.returncode, run.stdout, run.stderr), (0, b"", b""))
        _, _, pixels = read_png(self.work.path(name))
        return pixels, TextInsidePicture.frame(pixels)

    def test_a_range_spreads_the_colours_that_outliers_flatten(self):
        # Two far outliers: on their own scale 2,000 values of 0 to 1 take
        # a colour or two; on --range 0:1 they take dozens, the outliers the ends.
        outliers = [(-5.0, -5.0, -1000.0), (15.0, 25.0, 1000.0)]
        rows = graded_cloud(2000, outliers)
        small = ("--size", "400x400", "--point-size", "1")
        pixels, frame = self.plot(rows, *small)
        flat = frame_colours(pixels, frame) - {VIRIDIS_LOW, VIRIDIS_HIGH}
        self.assertLessEqual(len(flat), 2, flat)
        pixels, frame = self.plot(rows, *small, "--range", "0:1", name="range.png")
        # Each of the 50 values its own colour, 0 and 1 the ends.
        spread = frame_colours(pixels, frame)
        self.assertEqual(len(spread), 50)
        # The outliers, bottom left and top right of the grid, take the ends.
        left, top, right, bottom = frame
        drawn = [(x, y) for y in range(top, bottom) for x in range(left, right)
                 if pixels[y][x] != WHITE]
        leftmost, topmost = min(drawn), min(drawn, key=lambda at: at[1])
        self.assertEqual(pixels[leftmost[1]][leftmost[0]], VIRIDIS_LOW)
        self.assertEqual(pixels[topmost[1]][topmost[0]], VIRIDIS_HIGH)
        # The bar's marks: 0, 0.2, ... 1, the bar's ends included.
        bar = colour_bar(pixels, frame)
        self.assertEqual(len(colour_bar_marks(pixels, bar)), 6)
        # auto is the values' own range again, whatever came before it.
        pixels, frame = self.plot(rows, *small, "--range", "0:1", "--range", "auto",
                                  name="auto.png")
        self.assertEqual(frame_colours(pixels, frame) - {VIRIDIS_LOW, VIRIDIS_HIGH}, flat)

    def test_squares_take_the_point_size_or_grow_as_particles_get_fewer(self):
        few = [(0.0, 0.0, 0.0), (10.0, 5.0, 1.0)]
        # The frame's margin at the default size holds the largest whole.
        for size, side, picture in (("1", 1, "400x400"), ("5", 5, "400x400"),
                                    ("32", 32, "1200x900")):
            with self.subTest(point_size=size):
                pixels, frame = self.plot(few, "--point-size", size, "--size", picture)
                self.assertEqual(squares_of_side(pixels, frame)[0], side)
        # Automatic: 8 pixels for a few particles, less for more (on a
        # grid far enough apart that the squares do not touch), 6 at the
        # smallest size where 8 at the default size would be.
        for count, options, scale in ((2, (), 1.0), (300, (), 1.0), (1000, (), 1.0),
                                      (2, ("--size", "400x400"), 0.75)):
            with self.subTest(count=count, options=options):
                pixels, frame = self.plot(graded_cloud(count), *options)
                side, found = squares_of_side(pixels, frame)
                self.assertEqual(len(found), count)
                self.assertEqual(side, automatic_side(frame, count, scale))
                self.assertEqual(side, {2: round(8 * scale)}.get(count, side))


class TextInsidePicture(unittest.TestCase):
    """Long names, a long title at the smallest size and the widest tick
    labels: the picture is drawn, and no text runs into its edges (a text
    cut by an edge leaves ink in the outermost pixels)."""

    EDGE = 2

    def setUp(self):
        self.work = Workspace()
        self.addCleanup(self.work.close)

    @staticmethod
    def frame(rows):
        """The frame's inside as find_frame gives it, found by its top and
        bottom lines: the only rows with a black run of 40 pixels or more
        (however narrow the frame is beside wide labels)."""
        lines = []
        for y, row in enumerate(rows):
            run = 0
            for x, pixel in enumerate(row):
                run = run + 1 if pixel == BLACK else 0
                if run == 40:
                    start = x - 39
                    while x + 1 < len(row) and row[x + 1] == BLACK:
                        x += 1
                    lines.append((y, start, x))
                    break
        assert len(lines) == 2 and lines[0][1:] == lines[1][1:], lines
        (top, left, right), (bottom, _, _) = lines
        return left + 1, top + 1, right, bottom

    def assert_edges_white(self, rows, width, height):
        for y in range(height):
            outside = (rows[y] if y < self.EDGE or y >= height - self.EDGE
                       else rows[y][:self.EDGE] + rows[y][width - self.EDGE:])
            self.assertTrue(all(pixel == WHITE for pixel in outside), f"ink on the edge, row {y}")

    def test_long_names_titles_and_labels_keep_off_the_edges(self):
        grid = [(float(i % 20), float(i // 20), 250 + i / 2) for i in range(200)]
        largest = (bits(3.4028235e38), bits(3.4028235e38), 2.0)
        cases = [
            ("surface.png", grid, b"surface_temperature_k", "1200x900"),
            ("pressure.png", grid, b"static_pressure_relative_to_outlet", "1200x900"),
            ("title.png", grid, b"u", "400x400"),
            ("largest.png", [largest], b"u", "1200x900"),
            ("largest_small.png", [largest], b"u", "400x400"),
        ]
        for name, rows, label, size in cases:
            with self.subTest(name=name):
                self.work.write("cloud__bin.ztp", one_block(rows, labels=(label,)))
                run = self.work.run("cloud__bin.ztp", "--plot", "0", name, "--size", size)
                self.assertEqual((run.returncode, run.stdout, run.stderr), (0, b"", b""))
                width, height, rows_read = read_png(self.work.path(name))
                self.assertEqual(f"{width}x{height}", size)
                self.assert_edges_white(rows_read, width, height)
                # The particles are drawn in the frame as ever.
                found = squares(rows_read, self.frame(rows_read))
                self.assertEqual(len(found), len(rows))


def many_particles(count):
    """COUNT particles on a grid 1000 wide, one variable."""
    rows = [[bits(i % 1000 * 0.01), bits(i // 1000 * 0.01), 0, bits(float(i))]
            for i in range(count)]
    return particle_file([b"value"], [(42, bits(1.5), rows)])


class VectorPlot(unittest.TestCase):
    """SVG and PDF of more than 100,000 particles: the particles are one
    embedded image, the text and lines stay vectors."""

    COUNT = 100_001
    TITLE = "big__bin.ztp   step 42   TIME 1.5   100001 particles"

    @classmethod
    def setUpClass(cls):
        cls.work = Workspace()
        cls.work.write("big__bin.ztp", many_particles(cls.COUNT))

    @classmethod
    def tearDownClass(cls):
        cls.work.close()

    def plot(self, name):
        run = self.work.run("big__bin.ztp", "--plot", "0", name)
        self.assertEqual((run.returncode, run.stderr), (0, b""))
        with open(self.work.path(name), "rb") as file:
            return file.read()

    def test_svg_is_xml_with_one_image_and_the_title_in_glyphs(self):
        root = ElementTree.fromstring(self.plot("big.svg"))
        svg = "{http://www.w3.org/2000/svg}"
        link = "{http://www.w3.org/1999/xlink}href"
        self.assertEqual(root.tag, svg + "svg")
        images = root.findall(f".//{svg}image")
        self.assertEqual(len(images), 1)
        self.assertTrue(images[0].get(link).startswith("data:image/png;base64,"))
        # cairo writes text as glyph outlines, each used where a character
        # (a blank too) stands: the first run of glyphs spells the title,
        # one glyph per distinct character, the same glyph for the same one.
        runs = [group for group in root.iter(svg + "g")
                if group.findall(f"{svg}use") and
                all(use.get(link, "").startswith("#glyph") for use in group.findall(f"{svg}use"))]
        glyphs = [use.get(link) for use in runs[0].findall(f"{svg}use")]
        characters = list(self.TITLE)
        self.assertEqual(len(glyphs), len(characters))
        self.assertEqual(len(set(zip(glyphs, characters))), len(set(characters)))
        self.assertEqual(len(set(glyphs)), len(set(characters)))

    def test_pdf_has_one_image_and_the_title_as_text(self):
        data = self.plot("big.pdf")
        self.assertTrue(data.startswith(b"%PDF-"))
        self.assertTrue(data.rstrip(b"\r\n").endswith(b"%%EOF"))
        self.assertEqual(len(re.findall(rb"/Subtype\s*/Image", data)), 1)
        streams = []
        for match in re.finditer(rb"\d+ 0 obj(.*?)endobj", data, re.S):
            dictionary, marker, rest = match.group(1).partition(b"stream")
            if marker:
                body = rest[rest.index(b"\n") + 1:rest.rindex(b"endstream")]
                if b"/FlateDecode" in dictionary:
                    body = zlib.decompressobj().decompress(body)
                streams.append(body)
        shown = [s for s in streams if b"Tj" in s or b"TJ" in s]
        self.assertEqual(len(shown), 1)
        self.assertIn(b"(" + self.TITLE.encode("ascii") + b")Tj", shown[0])
        self.assertEqual(shown[0].count(b" Do"), 1, "the image is drawn once")


class SeriesPlot(unittest.TestCase):
    def test_frames_share_the_axes_and_the_colours_and_take_the_vtk_names(self):
        work = Workspace()
        self.addCleanup(work.close)
        # P stays at (1, 1) with value 5; Q moves and its value spans 0 to 10
        # over the series, so that each block alone would have other ranges.
        def block(step, qx, qy, qv):
            return (step, bits(step / 10), [
                [bits(1.0), bits(1.0), 0, bits(5.0)], [bits(qx), bits(qy), 0, bits(qv)]])
        work.write("walk__bin.ztp", particle_file(
            [b"v"], [block(10, 0.0, 0.0, 0.0), block(20, 4.0, 3.0, 10.0), block(30, 2.0, 0.5, 7.0)]))
        run = work.run("walk__bin.ztp", "--plot", "all", "frames")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stderr,
                         b"zuravavere-dump: frames: 3 pictures, walk__0000.png to walk__0002.png\n")
        self.assertEqual(work.run("walk__bin.ztp", "--vtk", "vtk").returncode, 0)
        vtk_stems = sorted(name[:-4] for name in os.listdir(work.path("vtk"))
                           if name.endswith(".vtp"))
        self.assertEqual(sorted(name[:-4] for name in os.listdir(work.path("frames"))), vtk_stems)

        frames = []
        for stem in vtk_stems:
            width, height, rows = read_png(os.path.join(work.path("frames"), stem + ".png"))
            frames.append(set(squares(rows, find_frame(width, height, rows))))
        self.assertEqual([len(found) for found in frames], [2, 2, 2])
        # P alone keeps its pixel and its colour, the middle of the series'
        # range (block 0 alone would have given it the high end).
        kept = frames[0] & frames[1] & frames[2]
        self.assertEqual(len(kept), 1)
        self.assertEqual(kept.pop()[2], VIRIDIS_MIDDLE)

    def test_frames_share_the_given_range_and_the_size_of_the_largest_block(self):
        work = Workspace()
        self.addCleanup(work.close)
        # A block of two particles, then one of 1,000: both frames draw
        # the squares the larger takes; on --range 0:20 the value 5 is a
        # quarter up and 40 takes the high end.
        grid = [[bits(i % 50 * 0.2), bits(i // 50 * 0.2), 0, bits(5.0)] for i in range(1000)]
        work.write("walk__bin.ztp", particle_file([b"v"], [
            (10, bits(1.0), [[bits(0.0), bits(0.0), 0, bits(5.0)],
                             [bits(9.8), bits(3.8), 0, bits(40.0)]]),
            (20, bits(2.0), grid)]))
        run = work.run("walk__bin.ztp", "--plot", "all", "frames", "--range", "0:20")
        self.assertEqual(run.returncode, 0, run.stderr)
        quarter = None
        sides = []
        names = sorted(os.listdir(work.path("frames")))
        self.assertEqual(len(names), 2)
        for name in names:
            width, height, rows = read_png(os.path.join(work.path("frames"), name))
            frame = find_frame(width, height, rows)
            side, found = squares_of_side(rows, frame)
            sides.append((side, automatic_side(frame, 1000)))
            colours = [colour for _, _, colour in found]
            quarter = quarter or colours[0]
            self.assertEqual(set(colours) - {VIRIDIS_HIGH}, {quarter})
        self.assertEqual(sides[0], sides[1])
        self.assertEqual(sides[0][0], sides[0][1])
        self.assertLess(sides[0][0], 8)
        self.assertNotIn(quarter, (VIRIDIS_LOW, VIRIDIS_MIDDLE, VIRIDIS_HIGH))


class PlotErrors(unittest.TestCase):
    def test_mistakes_end_the_run_with_a_reason_and_the_dump_s_status(self):
        work = Workspace()
        self.addCleanup(work.close)
        work.write("one__bin.ztp", one_block([(0.0, 0.0, 1.0)], labels=(b"speed",)))
        usage = b"usage: zuravavere-dump FILE"
        cases = [
            (["--plot", "0", "a.png", "--view", "xw"], 2, b'--view needs xy, xz or yz, not "xw"'),
            (["--plot", "0", "a.png", "--size", "100x20"], 2, b'not "100x20"'),
            (["--plot", "0", "a.gif"], 2, b"must end in .png, .svg or .pdf"),
            (["--plot", "1-2", "a.png"], 2, b"--plot needs a block number"),
            (["--view", "xz"], 2, b"--color, --view, --size, --range and --point-size go with --plot"),
            (["--plot", "0", "a.png", "--range", "1:1"], 2, b"--range 1:1: LO must be below HI"),
            (["--plot", "all", "d", "--range", "inf:1"], 2,
             b'--range needs auto or LO:HI, two finite numbers, not "inf:1"'),
            (["--plot", "0", "a.png", "--point-size", "0"], 2,
             b'--point-size needs a whole number of pixels from 1 to 32, not "0"'),
            (["--range", "0:1"], 2, b"go with --plot"),
            (["--plot", "0", "a.png", "--color", "spead"], 1,
             b'one__bin.ztp: --color spead: no such variable; the file has "speed"'),
            (["--plot", "0", "missing/a.png"], 1, b"missing/a.png: cannot create"),
            (["--plot", "1", "a.png"], 1, b"no block 1: the file holds 1 block, block 0"),
        ]
        for arguments, status, reason in cases:
            with self.subTest(arguments=arguments):
                run = work.run("one__bin.ztp", *arguments)
                self.assertEqual(run.returncode, status)
                self.assertEqual(run.stdout, b"")
                self.assertTrue(run.stderr.startswith(b"zuravavere-dump: "), run.stderr)
                self.assertIn(reason, run.stderr)
                self.assertEqual(usage in run.stderr, status == 2)
                self.assertFalse(os.path.exists(work.path("a.png")))


if __name__ == "__main__":
    support.main()
