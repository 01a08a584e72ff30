"""Every input kept for the dump's fuzz target (fuzz/corpus/fuzz_dump/ and
fuzz/regressions/fuzz_dump/: valid files and damaged ones), read by the
module and by zuravavere-dump. Both accept the same files and refuse the same
ones with the same message; where they accept one, the module's header,
blocks and records are what the dump's --json and --csv all show."""

import json
import unittest
from pathlib import Path

import numpy as np

import particle_test_support as support
import zuravavere_particles as zp

FUZZ = Path(__file__).resolve().parents[2] / "fuzz"
FOLDERS = (FUZZ / "corpus" / "fuzz_dump", FUZZ / "regressions" / "fuzz_dump")


def kept_inputs():
    return sorted(path for folder in FOLDERS if folder.is_dir() for path in folder.iterdir()
                  if path.is_file())


def float_bits(value):
    return int(np.array([value], dtype=np.float32).view(np.uint32)[0])


def array_bits(values):
    """Reals of any byte order as their 32-bit patterns in native order."""
    return np.asarray(values, dtype=np.float32).view(np.uint32)


class FuzzCorpus(unittest.TestCase):
    def setUp(self):
        self.inputs = kept_inputs()
        self.assertTrue(self.inputs, f"no inputs under {FOLDERS[0]}")

    def test_module_and_dump_accept_and_refuse_alike(self):
        accepted = refused = 0
        for path in self.inputs:
            with self.subTest(input=path.name):
                status, _, errors = support.dump(path, "--json")
                try:
                    zp.read(path)
                except zp.ParticleFileError as error:
                    refused += 1
                    self.assertEqual((status, errors.decode("latin-1")),
                                     (1, f"zuravavere-dump: {error}\n"))
                else:
                    accepted += 1
                    self.assertEqual((status, errors), (0, b""))
        # The corpus holds both kinds, or this compares less than it claims.
        self.assertGreater(accepted, 0)
        self.assertGreater(refused, 0)

    def test_accepted_files_read_as_the_dump_shows_them(self):
        for path in self.inputs:
            try:
                particles = zp.read(path)
            except zp.ParticleFileError:
                continue
            with self.subTest(input=path.name):
                self.expect_summary(particles, path)
                self.expect_records(particles, path)

    def expect_summary(self, particles, path):
        status, output, errors = support.dump(path, "--json")
        self.assertEqual((status, errors), (0, b""))
        summary = json.loads(output)
        self.assertEqual(summary["byte_order"],
                         "plain" if particles.byte_order == "<" else "swapped")
        self.assertEqual(
            (summary["format"]["major_version"], summary["format"]["minor_version"]),
            (particles.major_version, particles.minor_version),
        )
        self.assertEqual(summary["variables"], list(particles.names))
        self.assertEqual([name.encode("latin-1") for name in summary["stored_names"]],
                         list(particles.raw_names))
        shown = [
            (block["index"], block["step"], block["time"], block["particles"])
            for block in summary["blocks"]
        ]
        read = [
            (block.index, block.step, block.time, len(block.particles))
            for block in particles.blocks
        ]
        self.assertEqual(len(shown), len(read))
        for (index, step, time, count), block in zip(shown, read):
            self.assertEqual((index, step, count), (block[0], block[1], block[3]))
            self.assertTrue(support.same_float(float_bits(block[2]), float_bits(float(time))),
                            f"block {index}: TIME {time!r}, the module reads {block[2]!r}")
        self.assertEqual(summary["totals"]["bytes"], particles.size)

    def expect_records(self, particles, path):
        status, output, errors = support.dump(path, "--csv", "all")
        self.assertEqual((status, errors), (0, b""))
        heading, *rows = support.parse_csv(output.decode("latin-1"))
        self.assertEqual(len(heading), 7 + len(particles.names))
        self.assertEqual(len(rows), particles.particle_count)
        at = 0
        for block in particles.blocks:
            records = block.particles
            for row in rows[at : at + len(records)]:
                self.assertEqual(
                    (int(row[0]), int(row[1])), (block.index, block.step), f"row {row[:4]}"
                )
                self.assertTrue(
                    support.same_float(float_bits(block.time), support.csv_float_bits(row[2]))
                )
            columns = list(zip(*rows[at : at + len(records)]))
            if records.size:
                np.testing.assert_array_equal(records["number"],
                                              np.array(columns[3], dtype=np.int64))
                for field, texts in zip(records.dtype.names[1:], columns[4:]):
                    for stored, text in zip(array_bits(records[field]), texts):
                        self.assertTrue(
                            support.same_float(int(stored), support.csv_float_bits(text)),
                            f"block {block.index} {field}: {text}, the module reads "
                            f"0x{int(stored):08X}",
                        )
            at += len(records)


if __name__ == "__main__":
    support.main()
