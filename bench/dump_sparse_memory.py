#!/usr/bin/env python3
"""Peak memory of zuravavere-dump on files whose header and blocks claim more
than any particle file holds, most of them backed only by a sparse file's size.

The files, made in a temporary folder inside BUILD-DIR (a sparse file takes
no room on disk, whatever its size):

  names_10M     a header claiming 10,000,000 variables, cut to 800,000,108
                bytes (the names and an empty block, all zero bytes)
  names_2G      2^31 - 1 variables over 171.8 GB
  blocks_5M     a 1-variable header, then 60,000,000 zero bytes: 5,000,000
                blocks of no particles
  wide_escapes  the widest header a file may hold: 65,536 names of 80 bytes
                that each show as 320 characters of escapes (0xFF), then two
                blocks of one particle (5.8 MB, written out)
  wide_markup   the same with names of 80 '&', 400 characters of XML each

Each mode of the dump runs on each file under GNU time, which gives its peak
resident memory, with an address-space limit (default 4 GiB: a dump that grows
with what a header claims stops there, "out of memory", instead of taking the
machine's memory) and a time limit (default 20 s: --vtk and --plot all over
5,000,000 blocks would write 5,000,000 files; stopped, they show the memory of
the first pass and of the writing under way, and the files written by then).
Each row: peak MiB, against the 64 MiB the dump may take; the exit status
("stopped" past the time limit); seconds; files written. The Python module's
read() on each file follows: what it raises, and its peak (the interpreter
and numpy included).

    bench/dump_sparse_memory.py [BUILD-DIR] [--dump PATH] [--module-dir DIR]
        [--seconds S] [--limit-mib M] [--python PATH]

BUILD-DIR (default build/bench) holds bin/zuravavere-dump; --dump and
--module-dir take others (an older build, to compare).
"""
import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.realpath(__file__)))
CAP_MIB = 64
# What --vtk and --plot all may write in the time limit, with room to spare.
DISK_NEEDED = 20 << 30

MODULE_READ = """
import os, sys
sys.path.insert(0, sys.argv[1])
import zuravavere_particles as zp
try:
    particles = zp.read(sys.argv[2])
    outcome = "read, %d blocks" % len(particles.blocks)
except BaseException as error:
    outcome = type(error).__name__ + ": " + str(error).replace(sys.argv[2], os.path.basename(sys.argv[2]))
with open(sys.argv[3], "w") as report:
    report.write(outcome)
"""


def header(count, names=b""):
    return (struct.pack("<I", 0x00010203) + b"VIDUVOZADIV".ljust(80, b"\0")
            + struct.pack("<3i", 1, 1, count) + names)


def sparse(path, start, size):
    with open(path, "wb") as file:
        file.write(start)
    os.truncate(path, size)


def wide(path, name):
    count = 65536
    record = struct.pack("<i", 1) + struct.pack("<f", 1.0) * (3 + count)
    with open(path, "wb") as file:
        file.write(header(count, name * count))
        for index in range(2):
            file.write(struct.pack("<ifi", index, float(index), 1) + record)


def make_files(folder):
    files = []
    path = os.path.join(folder, "names_10M__bin.ztp")
    sparse(path, header(10_000_000), 800_000_108)
    files.append(path)
    path = os.path.join(folder, "names_2G__bin.ztp")
    sparse(path, header(2**31 - 1), 96 + 80 * (2**31 - 1) + 12)
    files.append(path)
    path = os.path.join(folder, "blocks_5M__bin.ztp")
    sparse(path, header(1, b"v".ljust(80, b"\0")), 176 + 60_000_000)
    files.append(path)
    # The widest legal names: each byte escaped as \xHH, or as XML's longest
    # entity (&quot;, in a .vtp's array names).
    for what, name in (("escapes", b"\xff" * 80), ("markup", b'"' * 80)):
        path = os.path.join(folder, f"wide_{what}__bin.ztp")
        wide(path, name)
        files.append(path)
    return files


def files_below(path):
    if os.path.isfile(path):
        return 1
    return sum(len(names) for _, _, names in os.walk(path)) if os.path.isdir(path) else 0


def measure(command, folder, seconds, limit_bytes):
    """Peak RSS in MiB, exit status ("stopped" past the time limit), seconds."""
    report = os.path.join(folder, "time.txt")
    # timeout's child is the program; GNU time's wait for timeout takes in
    # the largest of its children's peaks.
    run = subprocess.run(
        ["/usr/bin/time", "-f", "%M %x %e", "-o", report, "timeout", "-s", "TERM", str(seconds),
         "prlimit", f"--as={limit_bytes}", "--", *command],
        cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=False)
    with open(report) as lines:
        kibibytes, status, elapsed = lines.read().split()[-3:]
    status = int(status)
    shown = "stopped" if status == 124 else str(status)
    if status == 1 and b"out of memory" in run.stderr:
        shown = "1 (out of memory)"
    return int(kibibytes) / 1024, shown, float(elapsed), run.stderr


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build", nargs="?", default="build/bench")
    parser.add_argument("--dump")
    parser.add_argument("--module-dir", default=os.path.join(SOURCE_DIR, "python"))
    parser.add_argument("--python", default="/usr/bin/python3")
    parser.add_argument("--seconds", type=int, default=20, help="time limit of a run")
    parser.add_argument("--limit-mib", type=int, default=4096, help="address-space limit of a run")
    arguments = parser.parse_args()
    dump = os.path.realpath(arguments.dump or os.path.join(arguments.build, "bin", "zuravavere-dump"))
    for program in (dump, "/usr/bin/time", shutil.which("prlimit"), shutil.which("timeout")):
        if not program or not os.access(program, os.X_OK):
            sys.exit(f"missing {program}: build the bench preset first (GNU time, prlimit, timeout)")
    limit_bytes = arguments.limit_mib << 20
    pictures = b"this build draws no pictures" not in subprocess.run(
        [dump, "--help"], capture_output=True, check=False).stdout

    # step=0: every block of the zero-filled files holds step 0, so the lookup
    # reads every header and names four blocks and how many more.
    modes = [[], ["--json"], ["--csv", "0"], ["--csv", "all"], ["--csv", "0-4999999"],
             ["--csv", "step=0"], ["--vtk", "out"]]
    if pictures:
        # An unknown --color variable: its message lists every name.
        modes += [["--plot", "0", "out.png"], ["--plot", "all", "out"],
                  ["--plot", "0", "out.png", "--color", "nosuch"]]
    os.makedirs(arguments.build, exist_ok=True)
    with tempfile.TemporaryDirectory(dir=os.path.realpath(arguments.build)) as folder:
        files = make_files(folder)
        room = shutil.disk_usage(folder).free
        print(f"zuravavere-dump {dump}")
        print(f"peak RSS against the {CAP_MIB} MiB cap; each run limited to "
              f"{arguments.limit_mib} MiB of address space and {arguments.seconds} s")
        print(f"{'file':14} {'mode':31} {'MiB':>8} {'of cap':>7} {'status':>18} "
              f"{'seconds':>8} {'files':>8}")
        for path in files:
            name = os.path.basename(path).removesuffix("__bin.ztp")
            for mode in modes:
                writes = mode[:1] in (["--vtk"], ["--plot"])
                if writes and room < DISK_NEEDED:
                    print(f"{name:14} {' '.join(mode):31} skipped: {room >> 30} GiB free, "
                          f"{DISK_NEEDED >> 30} wanted")
                    continue
                mib, status, elapsed, _ = measure([dump, path, *mode], folder, arguments.seconds,
                                                  limit_bytes)
                written = 0
                for output in ("out", "out.png"):
                    output = os.path.join(folder, output)
                    written += files_below(output)
                    if os.path.isdir(output):
                        shutil.rmtree(output)
                    elif os.path.exists(output):
                        os.unlink(output)
                print(f"{name:14} {' '.join(mode) or '(table)':31} {mib:8.1f} "
                      f"{mib / CAP_MIB:6.2f}x {status:>18} {elapsed:8.2f} "
                      f"{written if writes else '':>8}")
        print(f"\nthe Python module's read() ({arguments.module_dir}), "
              "peak with the interpreter and numpy")
        for path in files:
            name = os.path.basename(path).removesuffix("__bin.ztp")
            report = os.path.join(folder, "module.txt")
            command = [arguments.python, "-c", MODULE_READ, arguments.module_dir, path, report]
            mib, status, elapsed, _ = measure(command, folder, arguments.seconds, limit_bytes)
            outcome = "(stopped)" if status == "stopped" else "(no outcome: status " + status + ")"
            if os.path.exists(report):
                with open(report) as lines:
                    outcome = lines.read()
                os.unlink(report)
            print(f"{name:14} {mib:8.1f} MiB {elapsed:6.2f} s  {outcome}")


if __name__ == "__main__":
    main()
