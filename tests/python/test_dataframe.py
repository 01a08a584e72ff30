"""to_dataframe on the example series: one row per particle of every block,
with the block's index, step and TIME in front, the values those of the text
inputs, the same table from either byte order."""

import tempfile
import unittest
from pathlib import Path

import numpy as np
import pandas as pd

import particle_test_support as support
import zuravavere_particles as zp


def points_of(text_path):
    """The point lines of a text input (x, y, z and three variables), as the
    floats the converter makes of them."""
    rows = []
    for line in Path(text_path).read_text().splitlines():
        words = line.split()
        if len(words) == 6:
            rows.append([np.float32(float(word)) for word in words])
    return rows


class DataFrame(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.directory = tempfile.TemporaryDirectory()
        cls.plain, cls.swapped = support.convert_examples_both_ways(cls.directory.name)

    @classmethod
    def tearDownClass(cls):
        cls.directory.cleanup()

    def test_one_row_per_particle_with_its_block_in_front(self):
        table = zp.to_dataframe(self.plain)
        self.assertEqual(
            list(table.columns),
            ["block", "step", "time", "number", "x", "y", "z"]
            + ["time(ZTP)", "velocity", "temperature"],
        )
        self.assertEqual(len(table), 36)
        self.assertTrue(all(dtype.isnative for dtype in table.dtypes))
        self.assertEqual(str(table["number"].dtype), "int32")
        self.assertEqual(str(table["x"].dtype), "float32")

        particles = zp.read(self.plain)
        for block in particles.blocks:
            rows = table[table["block"] == block.index]
            self.assertEqual(len(rows), 12)
            self.assertEqual(set(rows["step"]), {block.step})
            self.assertEqual(set(rows["time"]), {np.float32(block.time)})
            np.testing.assert_array_equal(rows["number"], np.arange(1, 13))
        self.assertEqual(list(table["step"].drop_duplicates()), [100, 200, 300])

    def test_values_are_those_of_the_text_inputs(self):
        table = zp.to_dataframe(self.swapped)
        expected = [
            row
            for name in support.EXAMPLE_SERIES
            for row in points_of(Path(support.programs.examples) / name)
        ]
        columns = ["x", "y", "z", "time(ZTP)", "velocity", "temperature"]
        np.testing.assert_array_equal(
            table[columns].to_numpy(), np.array(expected, dtype=np.float32)
        )

    def test_both_byte_orders_give_the_same_table(self):
        pd.testing.assert_frame_equal(zp.to_dataframe(self.plain), zp.to_dataframe(self.swapped))


if __name__ == "__main__":
    support.main()
