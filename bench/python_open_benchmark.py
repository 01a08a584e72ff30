#!/usr/bin/python3
"""Times zuravavere_particles.read() on a large binary particle file.

    bench/python_open_benchmark.py [--size-gb 1.6] [--blocks 2000] [--runs 7] [--keep]
    bench/python_open_benchmark.py --file PATH     # an existing file instead

Without --file it writes a file of about --size-gb GB (three variables,
--blocks blocks of equal size) to build/bench/data/, reusing one of the same
size left there by --keep, and removes it afterwards unless --keep is given.
It prints the open time with the file's pages in the page cache (best and
median of several runs) and with them dropped from it (POSIX_FADV_DONTNEED on
this file only), each as a fraction of a one-second budget, and, for scale,
the time to read every x once through the returned arrays, read (the
default) and through a map (mmap=True).
"""

import argparse
import os
import statistics
import struct
import sys
import time
from pathlib import Path

import numpy as np

SOURCE_DIR = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(SOURCE_DIR / "python"))
import zuravavere_particles as zp  # noqa: E402

NAMES = (b"time(ZTP)", b"velocity", b"temperature")
BUDGET_SECONDS = 1.0


def write_file(path, size_bytes, block_count):
    record_size = 16 + 4 * len(NAMES)
    header_size = 96 + 80 * len(NAMES)
    per_block = max(1, (size_bytes - header_size) // block_count // record_size - 1)
    dtype = np.dtype([("number", "<i4"), ("xyz", "<f4", 3), ("values", "<f4", len(NAMES))])
    records = np.zeros(per_block, dtype=dtype)
    records["number"] = np.arange(1, per_block + 1)
    generator = np.random.default_rng(1)
    records["xyz"] = generator.random((per_block, 3), dtype=np.float32)
    records["values"] = generator.random((per_block, len(NAMES)), dtype=np.float32)
    with open(path, "wb") as file:
        file.write(struct.pack("<I", 0x00010203) + b"VIDUVOZADIV".ljust(80, b"\0"))
        file.write(struct.pack("<3i", 1, 1, len(NAMES)))
        file.write(b"".join(name.ljust(80, b"\0") for name in NAMES))
        payload = records.tobytes()
        for index in range(block_count):
            file.write(struct.pack("<ifi", 10 * (index + 1), 0.01 * (index + 1), per_block))
            file.write(payload)


def drop_from_page_cache(path):
    with open(path, "rb") as file:
        os.posix_fadvise(file.fileno(), 0, 0, os.POSIX_FADV_DONTNEED)


def time_open(path):
    start = time.perf_counter()
    particles = zp.read(path)
    return time.perf_counter() - start, particles


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--file", type=Path, help="time this file instead of writing one")
    parser.add_argument("--size-gb", type=float, default=1.6)
    parser.add_argument("--blocks", type=int, default=2000)
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--keep", action="store_true", help="keep the written file for a rerun")
    arguments = parser.parse_args()

    generated = arguments.file is None
    if generated:
        directory = SOURCE_DIR / "build" / "bench" / "data"
        directory.mkdir(parents=True, exist_ok=True)
        size = int(arguments.size_gb * 1e9)
        path = directory / f"open_benchmark_{arguments.size_gb:g}gb_{arguments.blocks}.ztp"
        if path.exists():
            print(f"reusing {path}")
        else:
            print(f"writing {path} ...", flush=True)
            start = time.perf_counter()
            write_file(path, size, arguments.blocks)
            print(f"  written in {time.perf_counter() - start:.1f} s")
    else:
        path = arguments.file

    try:
        size = path.stat().st_size
        warm = []
        for _ in range(arguments.runs):
            seconds, particles = time_open(path)
            warm.append(seconds)
        cold = []
        for _ in range(3):
            drop_from_page_cache(path)
            seconds, particles = time_open(path)
            cold.append(seconds)

        # Each block's records once, read (the default) and through a map.
        read_all = {}
        for mapped in (False, True):
            particles = zp.read(path, mmap=mapped)
            start = time.perf_counter()
            total = sum(float(block.particles["x"].sum(dtype=np.float64))
                        for block in particles.blocks)
            read_all[mapped] = time.perf_counter() - start
        print(f"file: {path}")
        print(
            f"  {size / 1e9:.2f} GB, {len(particles.blocks)} blocks, "
            f"{particles.particle_count} particles, {len(particles.names)} variables"
        )
        best, median = min(warm), statistics.median(warm)
        print(
            f"open, pages cached:  best {best * 1e3:.1f} ms, median {median * 1e3:.1f} ms "
            f"({median / BUDGET_SECONDS:.4f} of the 1 s budget, {arguments.runs} runs)"
        )
        print(
            f"open, pages dropped: median {statistics.median(cold) * 1e3:.1f} ms "
            f"({statistics.median(cold) / BUDGET_SECONDS:.4f} of the 1 s budget, 3 runs)"
        )
        for mapped, label in ((False, "read"), (True, "mmap=True")):
            print(
                f"every x once through the arrays, {label}: {read_all[mapped]:.2f} s "
                f"({read_all[mapped] / median:.0f} times the open; sum {total:.6g})"
            )
    finally:
        if generated and not arguments.keep:
            path.unlink()
            print(f"removed {path}")


if __name__ == "__main__":
    main()
