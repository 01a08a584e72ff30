"""The module reads what the converter wrote, in both byte orders, exactly as
zuravavere-dump shows it: every record bit for bit against the dump's CSV,
step, TIME (bit for bit) and count against its --json summary; and the
arrays are maps of the file, not copies."""

import json
import itertools
import mmap
import os
import subprocess
import tempfile
import unittest
from pathlib import Path

import numpy as np

import particle_test_support as support
import zuravavere_particles as zp


def dump_summary_rows(path):
    """(step, TIME bits, particle count) of each block of zuravavere-dump --json.

    TIME is a float32 written at full precision, or "nan", "inf", "-inf"."""
    status, output, errors = support.dump(path, "--json")
    if status != 0:
        raise AssertionError(f"zuravavere-dump {path} --json: {errors!r}")
    return [
        (block["step"], int(as_bits([float(block["time"])])[0]), block["particles"])
        for block in json.loads(output)["blocks"]
    ]


def as_bits(values):
    """Reals as their 32-bit patterns in native order, so that comparing them
    tells apart what == would not (-0 and 0, NaN payloads)."""
    return np.asarray(values, dtype=np.float32).view(np.uint32)


class ModuleMatchesDump(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.directory = tempfile.TemporaryDirectory()
        work = Path(cls.directory.name)
        # The example series, and two generated steps with more points,
        # longer paths and six variables, whose values cover many exponents.
        cls.files = {}
        # The dump's CSV of each (file, block), run once for both ways of reading.
        cls.csv_rows = {}
        for swap in (False, True):
            order = "swapped" if swap else "plain"
            series = work / f"examples-{order}"
            series.mkdir()
            cls.files[("examples", swap)] = support.convert_examples(series, swap)
            series = work / f"generated-{order}"
            series.mkdir()
            inputs = []
            for number, seed in ((1, 11), (2, 22)):
                path = series / f"gen_{number:04d}.ztp"
                subprocess.run(
                    [support.programs.generator, "3000", "6", str(path), "2", str(seed)],
                    check=True,
                )
                inputs.append(path)
            cls.files[("generated", swap)] = support.convert(inputs, "gen__bin.ztp", swap)

    @classmethod
    def tearDownClass(cls):
        cls.directory.cleanup()

    def csv_of(self, path, block):
        key = (path, block)
        if key not in self.csv_rows:
            self.csv_rows[key] = support.dump_csv(path, block)
        return self.csv_rows[key]

    def test_each_record_is_bit_for_bit_what_the_dump_prints(self):
        for ((series, swap), path), mapped in itertools.product(self.files.items(), (False, True)):
            particles = zp.read(path, mmap=mapped)
            self.assertGreater(len(particles.blocks), 1)
            for block in particles.blocks:
                with self.subTest(series=series, swapped=swap, mmap=mapped, block=block.index):
                    heading, *rows = self.csv_of(path, block.index)
                    self.assertEqual(
                        [field.encode("latin-1") for field in heading],
                        [b"particle", b"x", b"y", b"z", *(n.encode() for n in particles.names)],
                    )
                    self.assertEqual(len(rows), len(block.particles))
                    columns = list(zip(*rows))
                    np.testing.assert_array_equal(
                        block.particles["number"], np.array(columns[0], dtype=np.int64)
                    )
                    fields = block.particles.dtype.names[1:]
                    self.assertEqual(len(fields), len(columns) - 1)
                    for field, text in zip(fields, columns[1:]):
                        expected = as_bits([float(value) for value in text])
                        np.testing.assert_array_equal(
                            as_bits(block.particles[field]), expected, err_msg=field
                        )

    def test_steps_times_and_counts_are_those_of_the_dump_summary(self):
        for (series, swap), path in self.files.items():
            with self.subTest(series=series, swapped=swap):
                particles = zp.read(path)
                shown = [
                    (block.step, int(as_bits([block.time])[0]), len(block.particles))
                    for block in particles.blocks
                ]
                self.assertEqual(shown, dump_summary_rows(path))
        examples = zp.read(self.files[("examples", False)])
        self.assertEqual([block.step for block in examples.blocks], [100, 200, 300])
        self.assertEqual([block.offset for block in examples.blocks], [336, 684, 1032])

    def test_both_byte_orders_read_the_same_values(self):
        for series in ("examples", "generated"):
            with self.subTest(series=series):
                plain_path = self.files[(series, False)]
                swapped_path = self.files[(series, True)]
                self.assertEqual(plain_path.read_bytes()[:4], b"\x03\x02\x01\x00")
                self.assertEqual(swapped_path.read_bytes()[:4], b"\x00\x01\x02\x03")
                plain, swapped = zp.read(plain_path), zp.read(swapped_path)
                self.assertEqual((plain.byte_order, swapped.byte_order), ("<", ">"))
                self.assertEqual(plain.names, swapped.names)
                self.assertEqual(len(plain.blocks), len(swapped.blocks))
                for a, b in zip(plain.blocks, swapped.blocks):
                    self.assertEqual((a.step, a.time), (b.step, b.time))
                    for field in plain.dtype.names:
                        self.assertEqual(b.particles.dtype[field].byteorder, ">")
                        np.testing.assert_array_equal(
                            a.particles[field].view(np.uint32),
                            b.particles[field].astype(a.particles.dtype[field]).view(np.uint32),
                        )

    def test_read_without_a_map_the_arrays_are_read_only_copies(self):
        path = Path(self.directory.name) / "copied.ztp"
        path.write_bytes(self.files[("examples", True)].read_bytes())
        block = zp.read(path).blocks[1]
        records = block.particles
        self.assertFalse(records.flags.writeable)
        self.assertTrue(records.flags.owndata)
        self.assertIs(block.particles, records)

    def test_with_mmap_the_arrays_are_maps_of_the_file(self):
        path = Path(self.directory.name) / "mapped.ztp"
        path.write_bytes(self.files[("examples", True)].read_bytes())
        particles = zp.read(path, mmap=True)
        block = particles.blocks[1]
        self.assertFalse(block.particles.flags.writeable)
        base = block.particles
        while not isinstance(base, mmap.mmap):
            self.assertIsNotNone(base, "the array's bases never reach a memory map")
            base = base.obj if isinstance(base, memoryview) else base.base
        # A change to the file after it was read shows through the array:
        # it holds no copy.
        record = 4
        x_offset = block.offset + 12 + record * particles.dtype.itemsize + 4
        with open(path, "r+b") as file:
            os.pwrite(file.fileno(), np.array([1234.5], dtype=">f4").tobytes(), x_offset)
        self.assertEqual(block.particles["x"][record], np.float32(1234.5))
        self.assertNotEqual(block.particles["x"][record - 1], np.float32(1234.5))


if __name__ == "__main__":
    support.main()
