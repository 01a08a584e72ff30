"""A file changed under a session that read it: truncated, rewritten in place
(as the converter rewrites an existing output) or replaced by a rename.
Read without a map, each block's records are read when first used and every
read is checked against the file as read() found it, so a change raises
ParticleFileError instead of crashing the interpreter or giving zeros; a
file replaced by a rename is not a change to the session, which reads the
file it opened. The checks cover reads, not arrays already read."""

import os
import subprocess
import sys
import tempfile
import textwrap
import unittest
from pathlib import Path

import numpy as np

import particle_test_support as support
import zuravavere_particles as zp

# One variable: a 176-byte header and 20-byte records. Block 0 (12 + 50 *
# 20 bytes) ends at byte 1188, block 1 at 2200: both within the first 4 KiB
# page, so a map of the file cut short in block 1 reads the lost bytes as
# zeros instead of failing.
PARTICLES = 50
BLOCK_1 = 1188
FILE_SIZE = 2200
# A modification time long before any test runs: a rewrite during the test
# never shares it, however coarse the file system's clock.
OLD_TIME_NS = 1_000_000_000 * 1_000_000_000


def small_file(step_of_block_1=200, shift=0.0):
    rows = [[support.bits(float(i) + 1 + shift)] * 4 for i in range(PARTICLES)]
    return support.particle_file(
        [b"p"], [(100, support.bits(1.0), rows), (step_of_block_1, support.bits(2.0), rows)]
    )


class ChangedFile(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        self.path = Path(self.directory.name) / "small__bin.ztp"
        self.path.write_bytes(small_file())
        os.utime(self.path, ns=(OLD_TIME_NS, OLD_TIME_NS))
        self.assertEqual(self.path.stat().st_size, FILE_SIZE)
        self.expected_x = np.arange(1, PARTICLES + 1, dtype=np.float32)

    def tearDown(self):
        self.directory.cleanup()

    def rewrite_in_place(self, data, keep_time=False):
        """Writes DATA over the file through its name, truncating it first,
        as the converter rewrites an existing output; with KEEP_TIME the
        modification time is set back to the one read() saw, as a clock
        coarser than the rewrite would leave it."""
        with open(self.path, "r+b") as file:
            file.truncate(0)
            file.write(data)
        if keep_time:
            os.utime(self.path, ns=(OLD_TIME_NS, OLD_TIME_NS))

    def test_each_change_in_place_raises_where_a_map_gives_zeros_or_other_values(self):
        regrown = small_file()[:1700] + bytes(FILE_SIZE - 1700)
        # (case, the change, words of the message, the offset it names)
        cases = (
            ("cut short in block 1", lambda: os.truncate(self.path, 1700),
             "shrank since read(), from 2200 to 1700 bytes: block 1 is not read", 1700),
            ("cut short, then grown back with zeros", lambda: self.rewrite_in_place(regrown),
             "modified since read()", BLOCK_1),
            ("rewritten in place, same size, other values",
             lambda: self.rewrite_in_place(small_file(shift=0.5)), "modified since read()",
             BLOCK_1),
            ("rewritten within one tick of the clock, another step",
             lambda: self.rewrite_in_place(small_file(step_of_block_1=201, shift=0.5),
                                           keep_time=True),
             "block 1's step, TIME and particle count are not those read() found", BLOCK_1),
        )
        for case, change, words, offset in cases:
            with self.subTest(case=case):
                self.path.write_bytes(small_file())
                os.utime(self.path, ns=(OLD_TIME_NS, OLD_TIME_NS))
                particles = zp.read(self.path)
                mapped = zp.read(self.path, mmap=True)
                change()
                with self.assertRaises(zp.ParticleFileError) as raised:
                    particles.blocks[1].particles
                self.assertIn(words, str(raised.exception))
                self.assertEqual(raised.exception.offset, offset)
                self.assertTrue(str(raised.exception).endswith(f" at byte {offset}"))
                # The same touch through the map does not fail: it shows what
                # the page holds now, the fault the default reading refuses.
                shown = mapped.blocks[1].particles["x"]
                self.assertFalse(np.array_equal(shown, self.expected_x), case)
                particles.close()

    def test_a_change_is_reported_for_every_later_read_and_to_dataframe(self):
        particles = zp.read(self.path)
        os.truncate(self.path, 1700)
        # (the touch, the block the message names: the one the cut reaches)
        for touch, block in ((lambda: particles.blocks[0].particles, 0),
                             (lambda: zp.to_dataframe(particles), 1),
                             (lambda: particles.step(200).particles["x"].sum(), 1)):
            with self.assertRaises(zp.ParticleFileError) as raised:
                touch()
            self.assertIn(f"from 2200 to 1700 bytes: block {block} is not read",
                          str(raised.exception))

    def test_arrays_read_before_a_change_keep_their_values(self):
        particles = zp.read(self.path)
        held = particles.blocks[1].particles
        self.rewrite_in_place(small_file(shift=0.5))
        np.testing.assert_array_equal(held["x"], self.expected_x)
        # Held, the array is the block's: it is not read again.
        self.assertIs(particles.blocks[1].particles, held)

    def test_a_file_replaced_by_a_rename_is_read_as_it_was_opened(self):
        particles = zp.read(self.path)
        replacement = self.path.with_name(".small__bin.ztp.new")
        replacement.write_bytes(small_file(shift=0.5))
        os.replace(replacement, self.path)
        np.testing.assert_array_equal(particles.blocks[1].particles["x"], self.expected_x)
        # The name now leads to the new file.
        np.testing.assert_array_equal(
            zp.read(self.path).blocks[1].particles["x"], self.expected_x + np.float32(0.5))

    def test_a_closed_file_reads_no_more(self):
        with zp.read(self.path) as particles:
            held = particles.blocks[0].particles
        np.testing.assert_array_equal(held["x"], self.expected_x)
        with self.assertRaisesRegex(ValueError, "closed"):
            particles.blocks[1].particles


class ConverterRerunUnderASession(unittest.TestCase):
    """The converter run again on its output while a session holds it: the
    output is truncated and rewritten in place, shorter. A map of it kills
    the interpreter with SIGBUS when a block past the new end is touched;
    read without a map the touch raises, so the session goes on."""

    def test_touching_a_block_after_the_rerun_raises_in_the_session(self):
        with tempfile.TemporaryDirectory() as folder:
            inputs = []
            for number in (1, 2, 3):
                path = Path(folder) / f"gen_{number:04d}.ztp"
                subprocess.run([support.programs.generator, "3000", "6", str(path), "2",
                                str(number)], check=True)
                inputs.append(path)
            output = support.convert(inputs, "gen__bin.ztp")
            self.assertGreater(output.stat().st_size, 3 * 4096)
            session = textwrap.dedent("""
                import subprocess, sys
                import zuravavere_particles as zp
                converter, output, first_input = sys.argv[1:]
                particles = zp.read(output)
                subprocess.run([converter, first_input], check=True, capture_output=True)
                for block in particles.blocks:
                    try:
                        print(block.index, block.particles["x"].sum())
                    except zp.ParticleFileError as error:
                        print(block.index, type(error).__name__, error.offset, error)
            """)
            run = subprocess.run(
                [sys.executable, "-c", session, support.programs.converter, str(output),
                 inputs[0].name],
                cwd=folder, capture_output=True, text=True, timeout=120)
            self.assertEqual(run.returncode, 0, run.stderr)
            lines = run.stdout.splitlines()
            self.assertEqual(len(lines), 3, run.stdout)
            shrunk = output.stat().st_size
            for index, line in enumerate(lines):
                with self.subTest(block=index):
                    self.assertTrue(line.startswith(f"{index} ParticleFileError "), line)
                    self.assertIn("shrank since read(), from ", line)
                    self.assertIn(f" to {shrunk} bytes: block {index} is not read", line)


if __name__ == "__main__":
    support.main()
