"""Variable names: kept as stored, shown as zuravavere-dump shows them, and
given a suffix where they would clash with the record's own fields, the
table's leading columns or an earlier name."""

import random
import tempfile
import unittest
from pathlib import Path

import numpy as np

import particle_test_support as support
import zuravavere_particles as zp

PRESSURE_SHIFT_JIS = b"\x88\xb3\x97\xcd"

# (stored names, expected names, expected record fields of the variables)
CASES = (
    (
        [b"time", b"y", b"y_2", b"y"],
        ["time", "y", "y_2", "y"],
        ["time_2", "y_2", "y_2_2", "y_3"],
    ),
    ([b"p", b"p_2", b"p", b"p"], ["p", "p_2", "p", "p"], ["p", "p_2", "p_3", "p_4"]),
    (
        [b"Number", b"X", b"TIME", b"block_1", b"z"],
        ["Number", "X", "TIME", "block_1", "z"],
        ["Number", "X", "TIME", "block_1", "z_2"],
    ),
    # UTF-8 decodes; other bytes show as \xHH; a name ends at its first zero
    # byte, or fills all 80 bytes.
    (
        [b"caf\xc3\xa9", b"\xffA\0ignored", b"n" * 80, b"\xff"],
        ["caf\u00e9", "\\xFFA", "n" * 80, "\\xFF"],
        ["caf\u00e9", "\\xFFA", "n" * 80, "\\xFF"],
    ),
    # Trailing blanks go, leading and inner ones stay; control bytes show as
    # \xHH; a byte and the text of its escape show alike, and so clash.
    (
        [b"caf\xe9  ", b"  a b  ", b"tab\there\x7f", b"caf\\xE9", b"   "],
        ["caf\\xE9", "  a b", "tab\\x09here\\x7F", "caf\\xE9", ""],
        ["caf\\xE9", "  a b", "tab\\x09here\\x7F", "caf\\xE9_2", ""],
    ),
)


class ShownName(unittest.TestCase):
    def test_the_rule_of_zuravavere_dump(self):
        cases = (
            (b"caf\xe9  ", "caf\\xE9"),
            (b"  x  y  ", "  x  y"),
            (b"\x83\x6f\x83\x43", "\\x83o\\x83C"),  # Shift-JIS
            (b"\xc0\xaf \xed\xa0\x80", "\\xC0\\xAF \\xED\\xA0\\x80"),  # overlong, surrogate
            (b"\xe6\xb8", "\\xE6\\xB8"),  # cut short
            (b"tab\there\r\n\x7f ", "tab\\x09here\\x0D\\x0A\\x7F"),
            (b"\xe6\xb8\xa9\xe5\xba\xa6 ", "\u6e29\u5ea6"),
            (b"\xf0\x9f\x98\x80", "\U0001f600"),
            (b"back\\slash \\xE9", "back\\slash \\xE9"),
            (b"     ", ""),
            (b"n" * 80, "n" * 80),
            (b"u  \0junk", "u"),
        )
        for stored, shown in cases:
            with self.subTest(stored=stored):
                self.assertEqual(zp.shown_name(stored), shown)


# (names, record fields): the first free suffix where a name, earlier or
# later, already looks like a suffixed one, and past one digit.
SUFFIX_CASES = (
    (["p", "p_2", "p"], ["p", "p_2", "p_3"]),
    (["p", "p", "p_2"], ["p", "p_2", "p_2_2"]),
    (["p_2", "p", "p", "p"], ["p_2", "p", "p_3", "p_4"]),
    (["p", "p", "p_3", "p", "p"], ["p", "p_2", "p_3", "p_4", "p_5"]),
    (["p", "p_3", "p", "p", "p"], ["p", "p_3", "p_2", "p_4", "p_5"]),
    (["p_2", "p_2", "p", "p", "p_2"], ["p_2", "p_2_2", "p", "p_3", "p_2_3"]),
    (["x", "x_2", "x"], ["x_2", "x_2_2", "x_3"]),
    (["time", "time_2", "block", "time"], ["time_2", "time_2_2", "block_2", "time_3"]),
    (
        ["u"] * 11 + ["u_10", "u", "u_1", "u_1"],
        ["u", *(f"u_{i}" for i in range(2, 12)), "u_10_2", "u_12", "u_1", "u_1_2"],
    ),
)


def first_free_suffix(names):
    """Each repeat's suffix searched from _2 on: the plain reference."""
    taken = set(zp.RESERVED_FIELD_NAMES)
    fields = []
    for name in names:
        field, suffix = name, 2
        while field in taken:
            field, suffix = f"{name}_{suffix}", suffix + 1
        taken.add(field)
        fields.append(field)
    return fields


class Suffixes(unittest.TestCase):
    def test_first_free_suffix(self):
        for names, fields in SUFFIX_CASES:
            with self.subTest(names=names):
                self.assertEqual(zp.field_names(names), fields)

    def test_random_repeats_match_a_search_from_the_first_suffix(self):
        pool = ("p", "p_2", "p_3", "p_2_2", "p_4", "q", "x", "x_2", "")
        generator = random.Random(24)
        for _ in range(2000):
            names = [generator.choice(pool) for _ in range(generator.randint(1, 40))]
            self.assertEqual(zp.field_names(names), first_free_suffix(names), names)


class FieldNames(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        self.addCleanup(self.directory.cleanup)

    def test_clashing_and_undecodable_names(self):
        for number, (stored, names, fields) in enumerate(CASES):
            with self.subTest(names=names):
                values = [10.0 + i for i in range(len(stored))]
                path = Path(self.directory.name) / f"names_{number}.ztp"
                row = [support.bits(value) for value in (-1.0, -2.0, -3.0, *values)]
                path.write_bytes(support.particle_file(stored, [(7, support.bits(0.5), [row])]))
                particles = zp.read(path)
                self.assertEqual(particles.raw_names, tuple(name.split(b"\0")[0] for name in stored))
                self.assertEqual(particles.names, tuple(names))
                self.assertEqual(particles.field_names, tuple(fields))
                self.assertEqual(zp.field_names(names), fields)
                record = particles.blocks[0].particles
                self.assertEqual(record.dtype.names, ("number", "x", "y", "z", *fields))
                # Each field is the value stored in its own place.
                self.assertEqual([record[field][0] for field in fields], values)
                self.assertEqual((record["x"][0], record["z"][0]), (-1.0, -3.0))
                table = zp.to_dataframe(path)
                self.assertEqual(
                    list(table.columns),
                    ["block", "step", "time", "number", "x", "y", "z", *fields],
                )
                self.assertEqual(table[fields[-1]][0], values[-1])

    def test_names_the_converter_wrote_match_the_dumps_heading(self):
        # The converter lower-cases names and marks the time variable; the
        # Shift-JIS name (pressure) passes through as bytes.
        names = [b"X", b"Number", b"x", b"Step", b"Block", b"Time", PRESSURE_SHIFT_JIS]
        text = b"VIDUVOZADIV 1 0\nvariables\n%d\n" % len(names)
        text += b"".join(name + b"\n" for name in names)
        text += b"2\n1 2 3 10 11 12 13 14 15 16\n4 5 6 20 21 22 23 24 25 26\n"
        source = Path(self.directory.name) / "clash_0001.ztp"
        source.write_bytes(text)
        particles = zp.read(support.convert([source], "clash__bin.ztp"))

        stored = [b"x", b"number", b"x", b"step", b"block", b"time(ZTP)", PRESSURE_SHIFT_JIS]
        self.assertEqual(particles.raw_names, tuple(stored))
        names = ["x", "number", "x", "step", "block", "time(ZTP)", "\\x88\\xB3\\x97\\xCD"]
        self.assertEqual(particles.names, tuple(names))
        fields = ["x_2", "number_2", "x_3", "step_2", "block_2", "time(ZTP)", "\\x88\\xB3\\x97\\xCD"]
        self.assertEqual(particles.field_names, tuple(fields))
        status, output, _ = support.dump(particles.path, "--csv", 0)
        self.assertEqual(status, 0)
        self.assertEqual(output.split(b"\r\n")[0].decode(), ",".join(["particle,x,y,z", *names]))

        record = particles.blocks[0].particles
        np.testing.assert_array_equal(record["number"], [1, 2])
        np.testing.assert_array_equal(record["x"], [1, 4])
        for i, field in enumerate(fields):
            np.testing.assert_array_equal(record[field], [10 + i, 20 + i], err_msg=field)
        self.assertEqual(particles.blocks[0].time, 20.0)  # the mean of 15 and 25


if __name__ == "__main__":
    support.main()
