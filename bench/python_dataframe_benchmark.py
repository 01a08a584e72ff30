#!/usr/bin/python3
"""Times zuravavere_particles.to_dataframe() against a plain np.concatenate
of the same columns, side by side.

    bench/python_dataframe_benchmark.py [--size-mb 50] [--variables 9] [--runs 5] [--keep]

For each shape (a few large blocks, many small ones, very many tiny ones) it
writes a file of about --size-mb MB whose records have 4 + --variables
fields (13 by default) to build/bench/data/, then times, best of --runs:

- concatenate: the file opened with read(mmap=True) beforehand, each of its
  fields joined across the blocks with np.concatenate (the least a table of
  the file's columns costs: one copy of each value out of the page cache);
- to_dataframe: to_dataframe(path) from the path, the file opened, read,
  checked and the DataFrame built (the columns block, step and time too).

It prints both times, their ratio (the goal is at most 2) and removes the
files unless --keep is given. Needs numpy and pandas.
"""

import argparse
import struct
import sys
import time
from pathlib import Path

import numpy as np

SOURCE_DIR = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(SOURCE_DIR / "python"))
import zuravavere_particles as zp  # noqa: E402

GOAL_RATIO = 2.0
BLOCK_COUNTS = (5, 1000, 20000)


def write_file(path, size_bytes, variable_count, block_count):
    names = [f"value_{index}".encode() for index in range(variable_count)]
    record_size = 16 + 4 * variable_count
    header_size = 96 + 80 * variable_count
    per_block = max(1, (size_bytes - header_size) // block_count // record_size)
    generator = np.random.default_rng(1)
    words = generator.random((per_block, 4 + variable_count), dtype=np.float32)
    words[:, 0] = np.arange(1, per_block + 1).astype("<i4").view("<f4")
    payload = words.astype("<f4").tobytes()
    with open(path, "wb") as file:
        file.write(struct.pack("<I", 0x00010203) + b"VIDUVOZADIV".ljust(80, b"\0"))
        file.write(struct.pack("<3i", 1, 1, variable_count))
        file.write(b"".join(name.ljust(80, b"\0") for name in names))
        for index in range(block_count):
            file.write(struct.pack("<ifi", 100 * (index + 1), 0.01 * (index + 1), per_block))
            file.write(payload)
    return per_block * block_count


def best_of(runs, action):
    best = float("inf")
    for _ in range(runs):
        start = time.perf_counter()
        result = action()
        best = min(best, time.perf_counter() - start)
        del result
    return best


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--size-mb", type=float, default=50)
    parser.add_argument("--variables", type=int, default=9)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--keep", action="store_true")
    arguments = parser.parse_args()

    data = SOURCE_DIR / "build" / "bench" / "data"
    data.mkdir(parents=True, exist_ok=True)
    print(f"to_dataframe against np.concatenate, {arguments.size_mb:g} MB, "
          f"{4 + arguments.variables} fields a record, best of {arguments.runs}")
    print(f"{'blocks':>7} {'particles':>10} {'concatenate':>12} {'to_dataframe':>13} {'ratio':>6}")
    worst = 0.0
    for block_count in BLOCK_COUNTS:
        path = data / f"dataframe_{arguments.variables}v_{block_count}b__bin.ztp"
        particles = write_file(path, int(arguments.size_mb * 1e6), arguments.variables, block_count)
        try:
            mapped = zp.read(path, mmap=True)
            fields = mapped.dtype.names

            def concatenate():
                return {field: np.concatenate([block.particles[field] for block in mapped.blocks])
                        for field in fields}

            table = zp.to_dataframe(path)
            joined = concatenate()
            for field in fields:  # the same values, or the times compare nothing
                assert np.array_equal(table[field].to_numpy(), joined[field])
            del table, joined
            baseline = best_of(arguments.runs, concatenate)
            measured = best_of(arguments.runs, lambda: zp.to_dataframe(path))
        finally:
            if not arguments.keep:
                path.unlink()
        ratio = measured / baseline
        worst = max(worst, ratio)
        print(f"{block_count:>7} {particles:>10} {baseline * 1e3:>10.1f}ms "
              f"{measured * 1e3:>11.1f}ms {ratio:>6.2f}")
    print(f"worst ratio {worst:.2f} (goal: at most {GOAL_RATIO:g})")


if __name__ == "__main__":
    main()
