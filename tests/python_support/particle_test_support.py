"""What the Python tests share (those of the Python module in tests/python/
and those of the dump's clients in tests/dump_clients/): the built programs
they run, binary particle files built field by field, the dump's CSV read
back to float bits, and the entry point.

Each test script ends with ``main()``, which takes the programs from its
command line (CMake passes them) and hands the rest to unittest:

    test_x.py --converter ZURAVAVERE --dump ZURAVAVERE-DUMP \\
              --generator GENERATE_ZTP --examples DIR [unittest options]
"""

import argparse
import csv
import ctypes
import io
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

# Set by main() before any test runs.
programs = argparse.Namespace(converter=None, dump=None, generator=None, examples=None)

EXAMPLE_SERIES = ("run_0100.ztp", "run_0200.ztp", "run_0300.ztp")


def main():
    parser = argparse.ArgumentParser(add_help=False)
    for option in ("--converter", "--dump", "--generator", "--examples"):
        parser.add_argument(option, required=True)
    known, rest = parser.parse_known_args()
    vars(programs).update(vars(known))
    unittest.main(module="__main__", argv=[sys.argv[0], *rest])


# -- The programs --------------------------------------------------------------


def convert(inputs, output_name, swap=False):
    """Runs the converter on INPUTS (paths; the output lies beside the first
    and is named OUTPUT_NAME after it), with -s when SWAP, and returns the
    output's path."""
    inputs = [Path(path) for path in inputs]
    command = [programs.converter, *(["-s"] if swap else []), *map(str, inputs)]
    run = subprocess.run(command, cwd=inputs[0].parent, capture_output=True)
    if run.returncode != 0:
        raise AssertionError(f"{command} exited with {run.returncode}: {run.stderr!r}")
    return inputs[0].parent / output_name


def convert_examples(directory, swap=False):
    """The example series converted in DIRECTORY, in either byte order."""
    directory = Path(directory)
    for name in EXAMPLE_SERIES:
        shutil.copy(Path(programs.examples) / name, directory / name)
    return convert([directory / name for name in EXAMPLE_SERIES], "run__bin.ztp", swap)


def convert_examples_both_ways(directory):
    """The example series converted in DIRECTORY/plain and, with -s, in
    DIRECTORY/swapped: the paths of the two outputs."""
    directory = Path(directory)
    outputs = []
    for name, swap in (("plain", False), ("swapped", True)):
        (directory / name).mkdir()
        outputs.append(convert_examples(directory / name, swap))
    return tuple(outputs)


def dump(*arguments, cwd=None):
    """zuravavere-dump's run on ARGUMENTS: (status, stdout bytes, stderr bytes)."""
    run = subprocess.run([programs.dump, *map(str, arguments)], cwd=cwd, capture_output=True)
    return run.returncode, run.stdout, run.stderr


def parse_csv(text):
    return list(csv.reader(io.StringIO(text, newline="")))


def dump_csv(path, block, cwd=None):
    """The rows of zuravavere-dump's --csv of BLOCK, heading first. The text is
    read as Latin-1, so each field's characters are its bytes."""
    status, output, errors = dump(path, "--csv", block, cwd=cwd)
    if status != 0:
        raise AssertionError(f"zuravavere-dump {path} --csv {block}: {errors!r}")
    return parse_csv(output.decode("latin-1"))


class Workspace:
    """A temporary folder, and the dump run inside it."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="zuravavere_test_")

    def close(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def path(self, name):
        return os.path.join(self.folder, name)

    def write(self, name, data):
        with open(self.path(name), "wb") as file:
            file.write(data)

    def run(self, *arguments):
        return subprocess.run([programs.dump, *arguments], cwd=self.folder, capture_output=True,
                              check=False)

    def csv_rows(self, file_name, block):
        return dump_csv(file_name, block, cwd=self.folder)


# -- Reals as their bit patterns -------------------------------------------------


def bits(value):
    """The float32 bit pattern of a Python number."""
    return struct.unpack("<I", struct.pack("<f", value))[0]


NAN = 0x7FC00000
NAN_WITH_PAYLOAD = 0x7FC00001
NEGATIVE_NAN = 0xFFC00000
INFINITY = 0x7F800000
NEGATIVE_INFINITY = 0xFF800000
NEGATIVE_ZERO = 0x80000000
SMALLEST_SUBNORMAL = 0x00000001

_libc = ctypes.CDLL(None)
_libc.strtof.restype = ctypes.c_float
_libc.strtof.argtypes = [ctypes.c_char_p, ctypes.POINTER(ctypes.c_char_p)]


def csv_float_bits(field):
    """The float32 a CSV field reads back to with strtof, as its bit pattern;
    the whole field must be the number."""
    raw = field.encode("ascii")
    end = ctypes.c_char_p()
    value = _libc.strtof(raw, ctypes.byref(end))
    assert raw and end.value == b"", f"not a whole number: {field!r}"
    return struct.unpack("<I", struct.pack("<f", value))[0]


def is_nan_bits(pattern):
    return (pattern & 0x7F800000) == 0x7F800000 and (pattern & 0x7FFFFF) != 0


def same_float(expected_bits, actual_bits):
    """Bit for bit, except that CSV writes every not-a-number as nan."""
    if is_nan_bits(expected_bits):
        return is_nan_bits(actual_bits)
    return expected_bits == actual_bits


# -- Binary particle files -------------------------------------------------------

MAGIC = 0x00010203


def text80(text):
    assert len(text) <= 80
    return text + b"\0" * (80 - len(text))


def particle_file(labels, blocks, swapped=False):
    """The bytes of a binary particle file laid out field by field, in either
    word order, from values given as their 32-bit patterns so that
    not-a-number payloads and signed zeros are exact. LABELS: bytes each;
    BLOCKS: (step, TIME bits, rows), each row the bit patterns of x, y, z and
    the values. Particles are numbered from 1."""
    word = ">I" if swapped else "<I"
    out = io.BytesIO()
    out.write(struct.pack(word, MAGIC))
    out.write(text80(b"VIDUVOZADIV"))
    out.write(struct.pack(word, 1) + struct.pack(word, 1) + struct.pack(word, len(labels)))
    for label in labels:
        out.write(text80(label))
    for step, time_bits, rows in blocks:
        out.write(struct.pack(word, step & 0xFFFFFFFF) + struct.pack(word, time_bits))
        out.write(struct.pack(word, len(rows)))
        for number, row in enumerate(rows, start=1):
            assert len(row) == 3 + len(labels)
            out.write(struct.pack(word, number))
            for value in row:
                out.write(struct.pack(word, value))
    return out.getvalue()
