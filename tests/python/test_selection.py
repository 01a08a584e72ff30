"""Blocks chosen by index or by step: read(steps=...), read(blocks=...),
ParticleFile.step() and to_dataframe(steps=..., columns=...). Only the
records of the chosen blocks are read, when they are used, and a file much
larger than memory opens and gives one block without loading the rest."""

import os
import struct
import subprocess
import sys
import tempfile
import textwrap
import unittest
from pathlib import Path
from unittest import mock

import numpy as np

import particle_test_support as support
import zuravavere_particles as zp

# Blocks of these steps, each with as many particles as its index plus one
# (2 and 3 share step 200; 4 holds no particle).
STEPS = (100, 150, 200, 200, 300, 400)


def block_rows(index):
    return [[support.bits(index * 10.0 + i), support.bits(-1.0), support.bits(0.5),
             support.bits(float(index))] for i in range(index + 1 if index != 4 else 0)]


def steps_file():
    return support.particle_file(
        [b"p"],
        [(step, support.bits(0.25 * index), block_rows(index)) for index, step in enumerate(STEPS)],
    )


class Selection(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        self.path = Path(self.directory.name) / "steps__bin.ztp"
        self.path.write_bytes(steps_file())

    def tearDown(self):
        self.directory.cleanup()

    def test_steps_and_blocks_keep_the_blocks_asked_for_in_file_order(self):
        # (selection, the indices of the blocks kept)
        cases = (
            ({}, [0, 1, 2, 3, 4, 5]),
            ({"steps": 400}, [5]),
            ({"steps": [300, 100]}, [0, 4]),
            ({"steps": [200]}, [2, 3]),
            ({"steps": np.array([150, 150], dtype=np.int32)}, [1]),
            ({"blocks": 3}, [3]),
            ({"blocks": [5, 0, -1]}, [0, 5]),
            ({"blocks": range(1, 3)}, [1, 2]),
        )
        for selection, indices in cases:
            for mapped in (False, True):
                with self.subTest(selection=selection, mmap=mapped):
                    particles = zp.read(self.path, mmap=mapped, **selection)
                    self.assertEqual([block.index for block in particles.blocks], indices)
                    self.assertEqual([block.step for block in particles.blocks],
                                     [STEPS[index] for index in indices])
                    for block in particles.blocks:
                        np.testing.assert_array_equal(
                            block.particles["p"], np.full(block.particle_count, block.index,
                                                          dtype=np.float32))

    def test_a_selection_naming_nothing_held_is_refused(self):
        cases = (
            ({"steps": 250}, zp.StepError, "no block holds step 250$"),
            ({"steps": [100, 7, 9]}, zp.StepError, "no block holds steps 7, 9$"),
            ({"blocks": 6}, IndexError, "no block 6: the file holds 6 blocks"),
            ({"blocks": [-7]}, IndexError, "no block -7"),
            ({"steps": 100, "blocks": 0}, TypeError, "not both"),
            ({"steps": [1.5]}, TypeError, ""),
        )
        for selection, error, words in cases:
            with self.subTest(selection=selection):
                with self.assertRaisesRegex(error, words):
                    zp.read(self.path, **selection)

    def test_step_gives_the_one_block_of_a_step_or_says_which_blocks_hold_it(self):
        particles = zp.read(self.path)
        self.assertIs(particles.step(400), particles.blocks[5])
        self.assertIs(particles.step(np.int64(150)), particles.blocks[1])
        with self.assertRaises(zp.StepError) as raised:
            particles.step(200)
        self.assertEqual(raised.exception.blocks, (2, 3))
        self.assertTrue(str(raised.exception).endswith("step 200 is held by 2 blocks: 2, 3; "
                                                       "choose one by its index"))
        with self.assertRaises(zp.StepError) as raised:
            particles.step(999)
        self.assertEqual((raised.exception.steps, raised.exception.blocks), ((999,), ()))
        self.assertIsInstance(raised.exception, LookupError)
        # Within a selection, only the blocks kept count.
        self.assertEqual(zp.read(self.path, blocks=[3]).step(200).index, 3)

    def test_many_blocks_of_one_step_are_listed_up_to_ten(self):
        self.path.write_bytes(support.particle_file(
            [b"p"], [(0, support.bits(0.0), []) for _ in range(25)]))
        with self.assertRaisesRegex(zp.StepError, r"held by 25 blocks: 0, 1, 2, 3, 4, 5, 6, 7, "
                                                  r"8, 9, \.\.\. \(25 in all\)"):
            zp.read(self.path).step(0)

    def test_only_the_records_of_blocks_used_are_read_and_each_once_while_used(self):
        offsets = [block.offset for block in zp.read(self.path).blocks]
        ends = offsets[1:] + [self.path.stat().st_size]
        # (what is done with a file read with steps=[150, 300, 400], the
        # blocks whose bytes are read, in the order of the reads)
        cases = (
            (lambda particles: [block.particle_count for block in particles.blocks], []),
            (lambda particles: particles.step(300).particles["x"], [4]),
            # Each array dropped at once: the block read last is kept.
            (lambda particles: (particles.step(400).particles["x"].sum(),
                                particles.step(400).particles["y"].sum()), [5]),
            (lambda particles: [particles.step(step).particles["x"].sum()
                                for step in (150, 400, 150)], [1, 5, 1]),
            (lambda particles: [records := particles.step(150).particles,
                                particles.step(400).particles["x"].sum(),
                                particles.step(150).particles is records], [1, 5]),
            (lambda particles: zp.to_dataframe(particles, columns=["step", "time"]), []),
            # Block 4 holds no particle: its leading bytes alone are read,
            # with block 5's in one read.
            (lambda particles: zp.to_dataframe(particles, columns=["x"]), [1, 4, 5]),
        )
        for number, (touch, read_blocks) in enumerate(cases):
            particles = zp.read(self.path, steps=[150, 300, 400])
            read_spans = []
            real_preadv = os.preadv

            def preadv(fd, buffers, offset):
                read_spans.append((offset, offset + sum(len(buffer) for buffer in buffers)))
                return real_preadv(fd, buffers, offset)

            with mock.patch("os.preadv", preadv):
                outcome = touch(particles)
            touched = [index for start, end in read_spans
                       for index, (first, last) in enumerate(zip(offsets, ends))
                       if start < last and end > first]
            self.assertEqual(touched, read_blocks, f"case {number}")
            if number == 4:
                self.assertIs(outcome[2], True)

    def test_to_dataframe_of_chosen_steps_and_columns(self):
        table = zp.to_dataframe(self.path, steps=[400, 200], columns=["x", "step", "block", "p"])
        self.assertEqual(list(table.columns), ["x", "step", "block", "p"])
        self.assertEqual(list(table["block"]), [2, 2, 2, 3, 3, 3, 3, 5, 5, 5, 5, 5, 5])
        self.assertEqual(set(table["step"]), {200, 400})
        np.testing.assert_array_equal(table["x"], [20, 21, 22, 30, 31, 32, 33, 50, 51, 52, 53,
                                                   54, 55])
        np.testing.assert_array_equal(table["p"], table["block"].astype(np.float32))
        whole = zp.to_dataframe(self.path)
        self.assertEqual(len(whole), 1 + 2 + 3 + 4 + 0 + 6)
        self.assertEqual(len(zp.to_dataframe(self.path, blocks=[4])), 0)
        for columns, words in ((["x", "speed"], "no column 'speed'; the columns are block, step, "
                                                "time, number, x, y, z, p"),
                               (["x", "x"], "asked for twice")):
            with self.subTest(columns=columns), self.assertRaisesRegex(ValueError, words):
                zp.to_dataframe(self.path, columns=columns)


class LargeFile(unittest.TestCase):
    """A sparse file of 4 GiB, 4 blocks of 1 GiB of records: opening it, a
    block's count and one whole block cost the block alone."""

    def test_one_block_of_a_file_larger_than_memory_allows_costs_that_block(self):
        block_records = (1 << 30) // 20
        with tempfile.TemporaryDirectory() as folder:
            path = Path(folder) / "large__bin.ztp"
            header = support.particle_file([b"p"], [])
            with open(path, "wb") as file:
                file.write(header)
                offset = len(header)
                for index in range(4):
                    file.seek(offset)
                    file.write(struct.pack("<ifi", index, float(index),
                                           block_records if index != 2 else 1000))
                    offset += 12 + 20 * (block_records if index != 2 else 1000)
                file.truncate(offset)
            session = textwrap.dedent("""
                import resource, sys
                import zuravavere_particles as zp
                particles = zp.read(sys.argv[1])
                counts = [block.particle_count for block in particles.blocks]
                x = particles.step(2).particles["x"]
                table = zp.to_dataframe(sys.argv[1], steps=2, columns=["x", "p"])
                print(sum(counts), len(x), len(table),
                      resource.getrusage(resource.RUSAGE_SELF).ru_maxrss // 1024)
            """)
            run = subprocess.run([sys.executable, "-c", session, str(path)],
                                 capture_output=True, text=True, timeout=60)
            self.assertEqual(run.returncode, 0, run.stderr)
            total, x_count, rows, peak_mib = map(int, run.stdout.split())
            self.assertEqual((total, x_count, rows), (3 * block_records + 1000, 1000, 1000))
            self.assertLess(peak_mib, 200)


if __name__ == "__main__":
    support.main()
