"""What the Python module's tests share: the built programs they run, files
written in the binary layout by hand, and the entry point.

Each test script ends with ``main()``, which takes the programs from its
command line (CMake passes them) and hands the rest to unittest:

    test_x.py --converter ZURAVAVERE --dump ZURAVAVERE-DUMP \
              --generator GENERATE_ZTP --examples DIR [unittest options]
"""

import argparse
import shutil
import struct
import subprocess
import sys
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


def dump(*arguments):
    """zuravavere-dump's run on ARGUMENTS: (status, stdout bytes, stderr bytes)."""
    run = subprocess.run([programs.dump, *map(str, arguments)], capture_output=True)
    return run.returncode, run.stdout, run.stderr


def handmade_file(names, blocks, byte_order="<", format_name=b"VIDUVOZADIV"):
    """The bytes of a binary particle file laid out by hand: NAMES are bytes,
    BLOCKS (step, time, records) with each record a tuple (number, x, y, z,
    value...)."""
    out = [struct.pack(byte_order + "I", 0x00010203), format_name.ljust(80, b"\0")]
    out.append(struct.pack(byte_order + "3i", 1, 1, len(names)))
    out.extend(name.ljust(80, b"\0") for name in names)
    for step, time, records in blocks:
        out.append(struct.pack(byte_order + "ifi", step, time, len(records)))
        for number, *reals in records:
            out.append(struct.pack(byte_order + "i", number))
            out.append(struct.pack(f"{byte_order}{len(reals)}f", *reals))
    return b"".join(out)
