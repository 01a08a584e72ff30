#!/usr/bin/env python3
"""Peak memory of the converter on endless streams of one byte.

Feeds zuravavere, through a FIFO, the start of a particle-path file and then
MIB mebibytes of one byte (a NUL word, digits of one number, a variable name
of x, line ends after the paths), at 1 and at 2 threads, and prints each
run's peak resident memory (GNU time's maximum resident set size) against the 32 MiB cap,
with its exit status: a bounded item is refused early, whitespace is read to
the end.

    bench/endless_input_memory.py [BUILD-DIR [MIB]]   (default build/bench, 256)
"""
import os
import subprocess
import sys
import tempfile

CAP_MIB = 32
HEADER = b"VIDUVOZADIV 1 0\nvariables\n2\nTime\nu\n"
STREAMS = [
    ("NUL bytes as the first word", b"", b"\0"),
    ("digits as one number of a point line", HEADER + b"2\n1", b"1"),
    ("x as a variable name", b"VIDUVOZADIV 1 0\nvariables\n2\n", b"x"),
    ("line ends after the paths", HEADER + b"2\n0 0 0 1 2\n1 2 3 3 4\n", b"\n"),
    ("blanks inside a point line", HEADER + b"2\n0", b" "),
]


def peak_memory(converter, threads, prefix, byte, mebibytes, folder):
    """The converter's peak RSS in MiB and its exit status.

    GNU time runs it: a child forked from this interpreter would count the
    interpreter's own pages in its ru_maxrss."""
    fifo = os.path.join(folder, "endless_1.ztp")
    measured = os.path.join(folder, "peak.txt")
    os.mkfifo(fifo)
    run = subprocess.Popen(
        ["/usr/bin/time", "-f", "%M %x", "-o", measured, converter, fifo],
        cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
        env=dict(os.environ, ZURAVAVERE_THREADS=str(threads)))
    try:
        with open(fifo, "wb") as feed:
            feed.write(prefix)
            block = byte * (1 << 20)
            for _ in range(mebibytes):
                feed.write(block)
    except BrokenPipeError:
        pass  # refused before the end: the point of a bound
    run.wait()
    with open(measured) as lines:
        kibibytes, status = lines.read().split()[-2:]
    for leftover in os.listdir(folder):
        os.unlink(os.path.join(folder, leftover))
    return int(kibibytes) / 1024, int(status)


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build/bench"
    mebibytes = int(sys.argv[2]) if len(sys.argv) > 2 else 256
    converter = os.path.realpath(os.path.join(build, "bin", "zuravavere"))
    for program in (converter, "/usr/bin/time"):
        if not os.access(program, os.X_OK):
            sys.exit(f"missing {program}: build the bench preset first (GNU time: apt-get install time)")
    print(f"peak RSS on {mebibytes} MiB of one byte, cap {CAP_MIB} MiB")
    print(f"{'stream':40} {'threads':>7} {'MiB':>7} {'of cap':>7} {'status':>6}")
    with tempfile.TemporaryDirectory() as folder:
        for what, prefix, byte in STREAMS:
            for threads in (1, 2):
                mib, status = peak_memory(converter, threads, prefix, byte, mebibytes, folder)
                print(f"{what:40} {threads:7} {mib:7.1f} {mib / CAP_MIB:6.2f}x {status:6}")


if __name__ == "__main__":
    main()
