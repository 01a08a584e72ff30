"""A file that is not a valid particle file raises ValueError naming the
offset of the field where the fault shows, in the words of zuravavere-dump,
which must refuse the same bytes with the same message; files that are only
unusual (no blocks, blocks without particles) read as the dump reads them."""

import os
import signal
import struct
import tempfile
import unittest
from pathlib import Path

import particle_test_support as support
import zuravavere_particles as zp

# The example series' output: a 336-byte header (3 variables), then three
# blocks of 348 bytes (12 records of 28 bytes) at 336, 684 and 1032.
HEADER_END = 336
BLOCKS = (336, 684, 1032)
FILE_SIZE = 1380


def with_word(data, offset, value, byte_order="<"):
    return data[:offset] + struct.pack(byte_order + "i", value) + data[offset + 4 :]


# (case, bytes made from the plain and swapped outputs, offset, what is wrong)
CORRUPTIONS = (
    ("empty", lambda plain, swapped: b"", 0, "not a binary particle file (empty)"),
    ("three bytes", lambda plain, swapped: plain[:3], 0, "not a binary particle file (3 bytes)"),
    (
        "bad magic",
        lambda plain, swapped: b"\x02" + plain[1:],
        0,
        "not a binary particle file (bad magic)",
    ),
    (
        "cut in the format name",
        lambda plain, swapped: plain[:50],
        4,
        "truncated: the format name is cut short",
    ),
    (
        "cut in the major version",
        lambda plain, swapped: swapped[:86],
        84,
        "truncated: the major version is cut short",
    ),
    (
        "no minor version",
        lambda plain, swapped: plain[:88],
        88,
        "truncated: the minor version is cut short",
    ),
    (
        "cut in the variable count",
        lambda plain, swapped: plain[:95],
        92,
        "truncated: the variable count is cut short",
    ),
    (
        "negative variable count",
        lambda plain, swapped: with_word(swapped, 92, -2, ">"),
        92,
        "negative variable count (-2)",
    ),
    (
        "cut in the second name",
        lambda plain, swapped: plain[: 96 + 80 + 10],
        176,
        "truncated: variable name 2 of 3 is cut short",
    ),
    (
        "variable count beyond the file",
        lambda plain, swapped: with_word(plain, 92, 65536),
        96 + 16 * 80,
        "truncated: variable name 17 of 65536 is cut short",
    ),
    (
        "one variable more than a file holds",
        lambda plain, swapped: with_word(plain, 92, 65537),
        92,
        "too many variables (65537, at most 65536)",
    ),
    (
        "the largest variable count, swapped",
        lambda plain, swapped: with_word(swapped, 92, 2**31 - 1, ">"),
        92,
        "too many variables (2147483647, at most 65536)",
    ),
    (
        "cut in block 0's step number",
        lambda plain, swapped: plain[: HEADER_END + 2],
        336,
        "truncated: block 0's step number is cut short",
    ),
    (
        "cut in block 0's TIME",
        lambda plain, swapped: swapped[: HEADER_END + 6],
        340,
        "truncated: block 0's TIME is cut short",
    ),
    (
        "cut in block 0's particle count",
        lambda plain, swapped: plain[: HEADER_END + 11],
        344,
        "truncated: block 0's particle count is cut short",
    ),
    (
        "negative particle count",
        lambda plain, swapped: with_word(plain, BLOCKS[1] + 8, -1),
        BLOCKS[1] + 8,
        "block 1 has a negative particle count (-1)",
    ),
    (
        "a particle more than the file holds",
        lambda plain, swapped: with_word(plain, BLOCKS[2] + 8, 13),
        BLOCKS[2] + 8,
        "block 2 announces 13 particles, more than the file holds",
    ),
    (
        "a huge particle count, swapped",
        lambda plain, swapped: with_word(swapped, BLOCKS[0] + 8, 2**31 - 1, ">"),
        BLOCKS[0] + 8,
        "block 0 announces 2147483647 particles, more than the file holds",
    ),
    (
        "last record cut short",
        lambda plain, swapped: plain[:-1],
        BLOCKS[2] + 8,
        "block 2 announces 12 particles, more than the file holds",
    ),
    (
        "trailing bytes short of a block's leading fields",
        lambda plain, swapped: plain + b"\0" * 6,
        FILE_SIZE + 4,
        "truncated: block 3's TIME is cut short",
    ),
    (
        "trailing bytes short of the particles they announce",
        lambda plain, swapped: plain + struct.pack("<ifi", 400, 4.0, 1) + b"\0" * 27,
        FILE_SIZE + 8,
        "block 3 announces 1 particles, more than the file holds",
    ),
)

EMPTY_BLOCK = struct.pack("<ifi", 50, float("nan"), 0)

# (case, bytes, particle count of each block)
UNUSUAL_BUT_VALID = (
    ("a header without blocks", lambda plain: plain[:HEADER_END], []),
    (
        "blocks without particles, first and last",
        lambda plain: plain[:HEADER_END] + EMPTY_BLOCK + plain[HEADER_END:] + EMPTY_BLOCK,
        [0, 12, 12, 12, 0],
    ),
)


class CorruptFiles(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.directory = tempfile.TemporaryDirectory()
        plain, swapped = support.convert_examples_both_ways(cls.directory.name)
        cls.plain = plain.read_bytes()
        cls.swapped = swapped.read_bytes()
        assert len(cls.plain) == FILE_SIZE and len(cls.swapped) == FILE_SIZE

    @classmethod
    def tearDownClass(cls):
        cls.directory.cleanup()

    def test_each_corruption_raises_value_error_at_the_dumps_offset(self):
        for number, (case, make, offset, what) in enumerate(CORRUPTIONS):
            with self.subTest(case=case):
                path = Path(self.directory.name) / f"corrupt_{number}.ztp"
                path.write_bytes(make(self.plain, self.swapped))
                message = f"{path}: {what} at byte {offset}"
                with self.assertRaises(ValueError) as raised:
                    zp.read(path)
                self.assertIsInstance(raised.exception, zp.ParticleFileError)
                self.assertEqual(raised.exception.offset, offset)
                self.assertEqual(str(raised.exception), message)
                with self.assertRaises(ValueError):
                    zp.to_dataframe(path)
                status, _, errors = support.dump(path)
                self.assertEqual(status, 1)
                self.assertEqual(errors.decode(), f"zuravavere-dump: {message}\n")

    def test_variable_counts_a_sparse_file_backs_are_refused(self):
        """Counts the file's size backs without a byte on disk: refused by the
        count, as the dump refuses them, before any name is read."""
        for count in (65537, 10_000_000, 2**31 - 1):
            with self.subTest(count=count):
                path = Path(self.directory.name) / f"sparse_{count}.ztp"
                path.write_bytes(with_word(self.plain[:96], 92, count))
                # Every name, then one block of no particles.
                os.truncate(path, 96 + 80 * count + 12)
                message = f"{path}: too many variables ({count}, at most 65536) at byte 92"
                with self.assertRaises(zp.ParticleFileError) as raised:
                    zp.read(path)
                self.assertEqual(str(raised.exception), message)
                status, output, errors = support.dump(path)
                self.assertEqual((status, output), (1, b""))
                self.assertEqual(errors.decode(), f"zuravavere-dump: {message}\n")
                path.unlink()

    def test_what_is_not_a_regular_file_is_refused_at_once(self):
        """A FIFO (which would wait for a writer to open it) and a folder are
        refused as they are opened, by name, not read."""
        fifo = Path(self.directory.name) / "fifo__bin.ztp"
        os.mkfifo(fifo)
        folder = Path(self.directory.name) / "folder__bin.ztp"
        folder.mkdir()

        def waited(*_):
            raise TimeoutError("read() waits on the FIFO for a writer")

        previous = signal.signal(signal.SIGALRM, waited)
        try:
            for path in (fifo, folder):
                with self.subTest(path=path.name):
                    signal.setitimer(signal.ITIMER_REAL, 5)
                    try:
                        with self.assertRaises(ValueError) as raised:
                            zp.read(path)
                    finally:
                        signal.setitimer(signal.ITIMER_REAL, 0)
                    self.assertEqual(str(raised.exception),
                                     f"{path}: not a regular file: a particle file is read "
                                     "at offsets")
        finally:
            signal.signal(signal.SIGALRM, previous)

    def test_unusual_files_read_as_the_dump_reads_them(self):
        for number, (case, make, counts) in enumerate(UNUSUAL_BUT_VALID):
            with self.subTest(case=case):
                path = Path(self.directory.name) / f"unusual_{number}.ztp"
                path.write_bytes(make(self.plain))
                particles = zp.read(path)
                self.assertEqual([len(block.particles) for block in particles.blocks], counts)
                self.assertEqual(particles.names, ("time(ZTP)", "velocity", "temperature"))
                status, output, errors = support.dump(path)
                self.assertEqual((status, errors), (0, b""))
                self.assertTrue(
                    output.endswith(f"{sum(counts)} particles, {path.stat().st_size} bytes\n".encode())
                )
                table = zp.to_dataframe(path)
                self.assertEqual(len(table), sum(counts))
                self.assertEqual(list(table.columns[:4]), ["block", "step", "time", "number"])


if __name__ == "__main__":
    support.main()
