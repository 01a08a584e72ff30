#!/usr/bin/env python3
"""Time of zuravavere-dump and of the Python module on a file whose variables
share one name.

For each size N (default 4,096, 16,384 and 65,536, the most variables a file
holds) the converter writes a one-point file of N variables, "time" and N - 1
named "u", which the VTK export and the module's record fields must name u,
u_2, ... u_N-1. Each row is one run's wall time: zuravavere-dump FILE --vtk
DIR, the table and --json for scale, the module's read(FILE), and its
field_names() alone on the N names. A run past the time limit is stopped and
shown as "> LIMIT". The time per name shows whether the cost is linear: it
stays flat as N grows fourfold, where a search of the suffixes from _2 for
every repeat makes it grow fourfold too.

    bench/repeated_names_bench.py [BUILD-DIR] [--sizes 4096,16384,65536]
        [--limit SECONDS] [--dump PATH] [--converter PATH] [--module-dir DIR]
        [--python PATH]

BUILD-DIR (default build/bench) holds bin/zuravavere and bin/zuravavere-dump;
--dump, --converter and --module-dir take others (an older build, to compare);
the module runs in --python (default /usr/bin/python3, which has numpy).
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.realpath(__file__)))

READ_MODULE = """
import sys, time
sys.path.insert(0, sys.argv[1])
import zuravavere_particles as zp
start = time.perf_counter()
particles = zp.read(sys.argv[2])
print(time.perf_counter() - start)
assert particles.field_names[-1] == "u_%d" % (len(particles.names) - 1), particles.field_names[-1]
"""

FIELD_NAMES = """
import sys, time
sys.path.insert(0, sys.argv[1])
import zuravavere_particles as zp
names = ["time(ZTP)"] + ["u"] * (int(sys.argv[2]) - 1)
start = time.perf_counter()
fields = zp.field_names(names)
print(time.perf_counter() - start)
assert fields[-1] == "u_%d" % (len(names) - 1), fields[-1]
"""


def timed(command, limit, cwd):
    """Seconds the command took, or None when it passed LIMIT; its output."""
    start = time.perf_counter()
    try:
        run = subprocess.run(command, cwd=cwd, capture_output=True, timeout=limit)
    except subprocess.TimeoutExpired:
        return None, b""
    seconds = time.perf_counter() - start
    if run.returncode != 0:
        sys.exit(f"{' '.join(command)} failed ({run.returncode}): {run.stderr.decode(errors='replace')}")
    return seconds, run.stdout


def write_input(path, count):
    points = " ".join(["1"] * (3 + count))
    with open(path, "w") as text:
        text.write(f"VIDUVOZADIV 1 0\nvariables\n{count}\ntime\n" + "u\n" * (count - 1))
        text.write(f"1\n{points}\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build", nargs="?", default="build/bench")
    parser.add_argument("--sizes", default="4096,16384,65536")
    parser.add_argument("--limit", type=float, default=120.0, help="seconds before a run is stopped")
    parser.add_argument("--dump")
    parser.add_argument("--converter")
    parser.add_argument("--module-dir", default=os.path.join(SOURCE_DIR, "python"))
    parser.add_argument("--python", default="/usr/bin/python3")
    arguments = parser.parse_args()
    dump = os.path.realpath(arguments.dump or os.path.join(arguments.build, "bin", "zuravavere-dump"))
    converter = os.path.realpath(arguments.converter or os.path.join(arguments.build, "bin", "zuravavere"))
    module_dir = os.path.realpath(arguments.module_dir)
    for program in (dump, converter):
        if not os.access(program, os.X_OK):
            sys.exit(f"missing {program}: build the bench preset first")
    sizes = [int(size) for size in arguments.sizes.split(",")]

    print(f"one name repeated: 'time' and N - 1 variables 'u'; wall time of one run, "
          f"stopped past {arguments.limit:g} s")
    print(f"  dump: {dump}\n  module: {module_dir}")
    print(f"{'run':28} {'N':>6} {'seconds':>9} {'us per name':>12}")
    with tempfile.TemporaryDirectory() as folder:
        for count in sizes:
            write_input(os.path.join(folder, "dup_0001.ztp"), count)
            timed([converter, "dup_0001.ztp"], None, folder)
            binary = os.path.join(folder, "dup__bin.ztp")
            rows = [
                ("zuravavere-dump --vtk DIR", [dump, binary, "--vtk", "vtk"]),
                ("zuravavere-dump (table)", [dump, binary]),
                ("zuravavere-dump --json", [dump, binary, "--json"]),
                ("module read()", [arguments.python, "-c", READ_MODULE, module_dir, binary]),
                ("module field_names()", [arguments.python, "-c", FIELD_NAMES, module_dir, str(count)]),
            ]
            for what, command in rows:
                seconds, output = timed(command, arguments.limit, folder)
                if seconds is not None and what.startswith("module"):
                    seconds = float(output)  # the call alone, not the interpreter's start
                if seconds is None:
                    print(f"{what:28} {count:6} {'> ' + format(arguments.limit, 'g'):>9} {'':>12}")
                else:
                    print(f"{what:28} {count:6} {seconds:9.3f} {seconds / count * 1e6:12.2f}")
                shutil.rmtree(os.path.join(folder, "vtk"), ignore_errors=True)
            for name in ("dup_0001.ztp", "dup__bin.ztp"):
                os.unlink(os.path.join(folder, name))


if __name__ == "__main__":
    main()
