"""zuravavere-dump --json, read by Python's json module: the header, every
block's step, TIME, particle count and column ranges, and the totals, against
the values the file holds.

  json_report_test.py --converter PATH --dump PATH --generator PATH --examples DIR
                      [unittest options]
"""

import json
import struct
import unittest

import particle_test_support as support
from particle_test_support import (INFINITY, NAN, NEGATIVE_INFINITY, Workspace, bits,
                                   csv_float_bits, is_nan_bits, particle_file)

LABELS = [b"u  ", b'say "hi"', b"back\\slash", b"tab\there\x7f", b"\x83\x6f\x83\x43",
          b"\xe6\xb8\xa9\xe5\xba\xa6"]
# What json.loads must give for each name: the text every output shows for it.
NAMES = ["u", 'say "hi"', "back\\slash", "tab\\x09here\\x7F", "\\x83o\\x83C", "\u6e29\u5ea6"]


def row(*values):
    return list(values)


BLOCKS = [
    (100, bits(0.5), [
        row(bits(1.0), bits(2.0), NAN, bits(-1.0), INFINITY, NAN, bits(0.1), bits(1e30), bits(3.0)),
        row(bits(-1.5), bits(2.0), NAN, bits(4.0), bits(5.0), NAN, bits(-0.1), bits(1e-45),
            bits(2.0)),
    ]),
    (-200, NAN, []),
    (300, INFINITY, [row(NEGATIVE_INFINITY, *[bits(i / 3.0) for i in range(8)])]),
]


def expected_range(values):
    """The smallest and largest of the values that are a number; NaN when none is."""
    numbers = [v for v in values if not is_nan_bits(v)]
    if not numbers:
        return NAN, NAN
    as_float = {v: struct_float(v) for v in numbers}
    return min(numbers, key=as_float.get), max(numbers, key=as_float.get)


def struct_float(pattern):
    return struct.unpack("<f", struct.pack("<I", pattern))[0]


class JsonReportTest(unittest.TestCase):

    def setUp(self):
        self.workspace = Workspace()
        self.addCleanup(self.workspace.close)

    def check_number(self, shown, expected_bits, what):
        """A JSON number read back to the very float, or the string of a
        value that is not finite."""
        if is_nan_bits(expected_bits):
            self.assertEqual(shown, "nan", what)
        elif expected_bits == INFINITY:
            self.assertEqual(shown, "inf", what)
        elif expected_bits == NEGATIVE_INFINITY:
            self.assertEqual(shown, "-inf", what)
        else:
            self.assertIsInstance(shown, NumberText, what)
            self.assertEqual(csv_float_bits(shown), expected_bits, what)

    def test_the_document_holds_every_figure_of_the_report(self):
        for swapped in (False, True):
            with self.subTest(swapped=swapped):
                data = particle_file(LABELS, BLOCKS, swapped)
                self.workspace.write("flow__bin.ztp", data)
                result = self.workspace.run("flow__bin.ztp", "--json")
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stderr, b"")
                document = json.loads(result.stdout.decode("utf-8"), parse_float=NumberText,
                                      parse_int=NumberText)

                self.assertEqual(document["file"], "flow__bin.ztp")
                self.assertEqual(document["format"],
                                 {"name": "VIDUVOZADIV", "major_version": "1",
                                  "minor_version": "1"})
                self.assertEqual(document["byte_order"], "swapped" if swapped else "plain")
                self.assertEqual(document["variables"], NAMES)
                # The stored bytes, blanks included, one character per byte.
                self.assertEqual([name.encode("latin-1") for name in document["stored_names"]],
                                 LABELS)
                self.assertEqual(len(document["blocks"]), len(BLOCKS))
                for index, (shown, (step, time_bits, rows)) in enumerate(
                        zip(document["blocks"], BLOCKS)):
                    what = f"block {index}"
                    self.assertEqual(shown["index"], str(index), what)
                    self.assertEqual(shown["step"], str(step), what)
                    self.assertEqual(shown["particles"], str(len(rows)), what)
                    self.check_number(shown["time"], time_bits, what + " time")
                    columns = [column["column"] for column in shown["ranges"]]
                    self.assertEqual(columns, ["x", "y", "z"] + NAMES, what)
                    for c, column in enumerate(shown["ranges"]):
                        if not rows:
                            self.assertEqual((column["min"], column["max"]), (None, None), what)
                            continue
                        low, high = expected_range([r[c] for r in rows])
                        self.check_number(column["min"], low, f"{what} {columns[c]} min")
                        self.check_number(column["max"], high, f"{what} {columns[c]} max")
                self.assertEqual(document["totals"],
                                 {"blocks": "3", "particles": "3", "bytes": str(len(data))})

    def test_many_long_names_in_the_document_and_the_table(self):
        """1,000 names of 80 bytes that escapes lengthen: the header and each
        block run to hundreds of KB, written in pieces as they are made."""
        labels = [b"%04d&\xe9\t\"" % i + b"n" * 72 for i in range(1000)]
        names = ["%04d&\\xE9\\x09\"" % i + "n" * 72 for i in range(1000)]
        blocks = [(7, bits(0.5), [[bits(float(c)) for c in range(3 + len(labels))]]),
                  (8, bits(1.5), [])]
        self.workspace.write("long__bin.ztp", particle_file(labels, blocks))

        result = self.workspace.run("long__bin.ztp", "--json")
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        document = json.loads(result.stdout.decode("utf-8"))
        self.assertEqual(document["variables"], names)
        self.assertEqual([name.encode("latin-1") for name in document["stored_names"]], labels)
        self.assertEqual(len(document["blocks"]), 2)
        for block, empty in zip(document["blocks"], (False, True)):
            self.assertEqual([column["column"] for column in block["ranges"]],
                             ["x", "y", "z"] + names)
            self.assertEqual([column["min"] for column in block["ranges"]],
                             [None] * (3 + len(names)) if empty else list(range(3 + len(names))))

        # The table: every name longer than 60 bytes on a line of its own,
        # its figures under the six-wide name column.
        result = self.workspace.run("long__bin.ztp")
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        expected = "".join(f"{i + 1:6d}  {name}\n" for i, name in enumerate(names)) + "\n"
        expected += f"  {'column':6}  {'min':>12}  {'max':>12}\n"
        for (step, _, rows), time in zip(blocks, ("0.5", "1.5")):
            expected += f"block {step - 7}  step {step}  TIME {time}  particles {len(rows)}\n"
            for c, name in enumerate(["x", "y", "z"] + names):
                figures = f"{c:>12}  {c:>12}" if rows else f"{'-':>12}  {'-':>12}"
                expected += (f"  {name:6}  " if c < 3 else f"  {name}\n  {'':6}  ") + figures + "\n"
        text = result.stdout.decode("utf-8")
        self.assertEqual(text[text.index("     1  "):text.index("\n\n2 blocks")], expected[:-1])

    def test_a_file_without_blocks(self):
        self.workspace.write("empty__bin.ztp", particle_file([b"v"], []))
        result = self.workspace.run("empty__bin.ztp", "--json")
        self.assertEqual(result.returncode, 0, result.stderr)
        document = json.loads(result.stdout)
        self.assertEqual(document["blocks"], [])
        self.assertEqual(document["totals"], {"blocks": 0, "particles": 0, "bytes": 176})

    def test_a_fault_ends_the_run_with_status_1(self):
        data = particle_file([b"v"], BLOCKS_OF_ONE)
        self.workspace.write("cut__bin.ztp", data[:-2])
        result = self.workspace.run("cut__bin.ztp", "--json")
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr.decode(),
                         "zuravavere-dump: cut__bin.ztp: block 1 announces 1 particles, more than "
                         "the file holds at byte 216\n")


class NumberText(str):
    """A JSON number kept as its text, so that it reads back as a float32."""


BLOCKS_OF_ONE = [(1, bits(1.0), [[bits(1.0)] * 4]), (2, bits(2.0), [[bits(2.0)] * 4])]


if __name__ == "__main__":
    support.main()
