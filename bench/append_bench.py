#!/usr/bin/env python3
"""Time of zuravavere-append against the converter and against file copies.

Three parts, each a table of medians and their ratios:

  text    zuravavere-append OUT IN... (OUT new) against zuravavere IN... on
          the same 4 text inputs (125,000 points, 8 variables, 20 MB each),
          at the same thread count; target: at most 1.1x the converter's
          time. The two outputs must be the same bytes.
  binary  a binary particle file of 4 blocks of 1,500,000 particles (288 MB)
          appended to a 1-block OUT of the same byte order, and of the other
          order (swapped record by record), against cat PART >> COPY (reads
          and writes of 128 KiB) and cp PART NEW (copy_file_range): the
          file-copy speed. The two appended OUTs must be the same bytes.
  large   one small step (12,000 particles, as text and as a 1-block binary
          file) appended to an OUT of 4,096 blocks (2.4 GB) and to an OUT of
          1 block, with OUT's pages in the page cache (warm) and dropped
          from it (cold: posix_fadvise DONTNEED after a sync, which needs no
          root), and cat OUT > /dev/null for scale; target: the bytes read at
          most 1.1x the 1-block OUT's (the step costs the step, not the
          file). The time is shown beside the time of reading the whole OUT.
          Each run's bytes read come from /proc/PID/io of the child, read
          after it ended and before it was reaped: rchar (bytes that read
          calls and copy_file_range returned) and read_bytes (fetched from
          the disk).

Each run has one warm-up and RUNS timed runs, the programs taken in turn;
before each run, outside the timed part, its previous output is reset (the
starting OUT copied again, or cut back to its starting length) and the disk
synced. Inputs are made once with generate_ztp and the converter into
BUILD-DIR/data/append/ and reused (make bench-clean removes them); the
working copies go into a temporary folder in BUILD-DIR, removed at the end.

    bench/append_bench.py [BUILD-DIR] [--runs N] [--threads all,2]
        [--only text,binary,large]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

TEXT_STEPS = (100, 200, 300, 400)
TEXT_POINTS = 125_000
PART_STEPS = (1000, 2000, 3000, 4000)
PART_POINTS = 1_500_000
START_POINTS = 10_000
LARGE_BLOCKS = 4096
LARGE_POINTS = 12_000
# An OUT of as many bytes in a few blocks, which tells the cost of its size
# from the cost of its block count.
FEW_BLOCKS = 8
FEW_POINTS = LARGE_BLOCKS * LARGE_POINTS // FEW_BLOCKS
NEW_STEP = 5000
VARIABLES = "8"
# Room the working copies and the outputs take, and the inputs when they are
# still to be made, with a margin.
WORK_BYTES = 6 * 10**9
DATA_BYTES = 7 * 10**9


class Programs:
    def __init__(self, build):
        self.converter = os.path.realpath(os.path.join(build, "bin", "zuravavere"))
        self.append = os.path.realpath(os.path.join(build, "bin", "zuravavere-append"))
        self.generator = os.path.realpath(os.path.join(build, "bench", "generate_ztp"))
        self.cat = shutil.which("cat")
        self.cp = shutil.which("cp")
        for program in (self.converter, self.append, self.generator):
            if not os.access(program, os.X_OK):
                sys.exit(f"missing {program}: build the bench preset first (make bench-build)")


def generate(programs, points, path, seed):
    subprocess.run([programs.generator, str(points), VARIABLES, path, "2", str(seed)],
                   check=True, stdout=subprocess.DEVNULL)


def convert(programs, folder, inputs, swap=False):
    """Converts INPUTS (names in FOLDER) there; the output's path."""
    subprocess.run([programs.converter] + (["-s"] if swap else []) + inputs, cwd=folder,
                   check=True, stdout=subprocess.DEVNULL)
    return os.path.join(folder, inputs[0].rsplit("_", 1)[0] + "__bin.ztp")


def make_inputs(programs, data):
    """Makes what is missing in DATA; the paths of the inputs."""
    paths = {}
    text = os.path.join(data, "text")
    os.makedirs(text, exist_ok=True)
    paths["text"] = []
    for step in TEXT_STEPS:
        path = os.path.join(text, f"text_{step:04}.ztp")
        if not os.path.exists(path):
            print(f"making {path} ...", flush=True)
            generate(programs, TEXT_POINTS, path, 100 + step)
        paths["text"].append(path)

    part = os.path.join(data, "part")
    paths["start"] = os.path.join(part, "start__bin.ztp")
    paths["part"] = os.path.join(part, "part__bin.ztp")
    paths["swapped"] = os.path.join(part, "swapped_bin.ztp")
    if not all(os.path.exists(paths[key]) for key in ("start", "part", "swapped")):
        print(f"making {part}/: a 1-block OUT and a part of {len(PART_STEPS)} blocks "
              f"in each byte order ...", flush=True)
        os.makedirs(part, exist_ok=True)
        generate(programs, START_POINTS, os.path.join(part, "start_0100.ztp"), 1)
        convert(programs, part, ["start_0100.ztp"])
        names = [f"part_{step:04}.ztp" for step in PART_STEPS]
        for step, name in zip(PART_STEPS, names):
            generate(programs, PART_POINTS, os.path.join(part, name), step)
        os.replace(convert(programs, part, names, swap=True), paths["swapped"])
        convert(programs, part, names)
        for name in names + ["start_0100.ztp"]:
            os.unlink(os.path.join(part, name))

    large = os.path.join(data, "large")
    os.makedirs(large, exist_ok=True)
    paths["large"] = os.path.join(large, "big__bin.ztp")
    paths["few"] = os.path.join(large, "few__bin.ztp")
    paths["one"] = os.path.join(large, "one__bin.ztp")
    paths["step_text"] = os.path.join(large, f"step_{NEW_STEP}.ztp")
    paths["step_binary"] = os.path.join(large, "step__bin.ztp")
    # Every block of an OUT is converted from one text file under names that
    # differ in their step number alone.
    for key, stem, blocks, points in (("large", "big", LARGE_BLOCKS, LARGE_POINTS),
                                      ("few", "few", FEW_BLOCKS, FEW_POINTS),
                                      ("one", "one", 1, LARGE_POINTS)):
        if os.path.exists(paths[key]):
            continue
        print(f"making {paths[key]}: {blocks} blocks of {points:,} particles ...", flush=True)
        block_text = os.path.join(large, "block.ztp")
        generate(programs, points, block_text, 7)
        names = [f"{stem}_{step:04}.ztp" for step in range(1, blocks + 1)]
        for name in names:
            os.symlink("block.ztp", os.path.join(large, name))
        convert(programs, large, names)
        for name in names + ["block.ztp"]:
            os.unlink(os.path.join(large, name))
    if not os.path.exists(paths["step_binary"]):
        generate(programs, LARGE_POINTS, paths["step_text"], 8)
        convert(programs, large, [os.path.basename(paths["step_text"])])
    return paths


class Run:
    """One timed process: wall seconds, status and its /proc/PID/io counts."""

    def __init__(self, seconds, status, io):
        self.seconds = seconds
        self.status = status
        self.io = io


def run_once(command, env, stdout, stderr, append_stdout=False):
    out_flags = os.O_WRONLY | os.O_CREAT | (os.O_APPEND if append_stdout else os.O_TRUNC)
    actions = [
        (os.POSIX_SPAWN_OPEN, 0, os.devnull, os.O_RDONLY, 0),
        (os.POSIX_SPAWN_OPEN, 1, stdout, out_flags, 0o644),
        (os.POSIX_SPAWN_OPEN, 2, stderr, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644),
    ]
    start = time.perf_counter()
    pid = os.posix_spawn(command[0], command, env, file_actions=actions)
    # Waited for without reaping, so that its /proc entry still holds the counts.
    os.waitid(os.P_PID, pid, os.WEXITED | os.WNOWAIT)
    seconds = time.perf_counter() - start
    with open(f"/proc/{pid}/io") as counts:
        io = {name: int(value) for name, value in (line.split(":") for line in counts)}
    _, status = os.waitpid(pid, 0)
    return Run(seconds, os.waitstatus_to_exitcode(status), io)


class Case:
    """A command, the reset before each of its runs, and its runs."""

    def __init__(self, label, command, reset, env=None, stdout=os.devnull, append_stdout=False,
                 watch=None):
        self.label = label
        self.watch = watch  # a file whose size after the last run is kept
        self.size_after = None
        self.command = command
        self.reset = reset
        self.env = env if env is not None else dict(os.environ)
        self.stdout = stdout
        self.append_stdout = append_stdout
        self.runs = []

    def run(self, work, timed):
        self.reset()
        os.sync()
        stderr = os.path.join(work, "stderr.txt")
        run = run_once(self.command, self.env, self.stdout, stderr, self.append_stdout)
        if run.status != 0:
            with open(stderr, errors="replace") as text:
                sys.exit(f"{' '.join(self.command)} failed ({run.status}):\n{text.read()}")
        if timed:
            self.runs.append(run)
        if self.watch:
            self.size_after = os.path.getsize(self.watch)

    def median(self, key=None):
        if key is None:
            return statistics.median(run.seconds for run in self.runs)
        return statistics.median(run.io[key] for run in self.runs)

    def spread(self):
        times = [run.seconds for run in self.runs]
        return f"{self.median():9.4f} {min(times):9.4f} {max(times):9.4f}"


def measure(cases, runs, work):
    for case in cases:
        case.run(work, timed=False)
    for _ in range(runs):
        for case in cases:
            case.run(work, timed=True)


def thread_env(threads):
    env = dict(os.environ)
    env.pop("ZURAVAVERE_THREADS", None)
    if threads != "all":
        env["ZURAVAVERE_THREADS"] = threads
    return env


def remove(path):
    def reset():
        if os.path.exists(path):
            os.unlink(path)
    return reset


def copy_of(source, path):
    def reset():
        shutil.copyfile(source, path)
    return reset


def cut_back(path, length, drop_cache=False):
    def reset():
        os.truncate(path, length)
        if drop_cache:
            os.sync()
            fd = os.open(path, os.O_RDONLY)
            try:
                os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
            finally:
                os.close(fd)
    return reset


def same_bytes(first, second):
    return subprocess.run(["cmp", "-s", first, second]).returncode == 0


def verdict(value, bound):
    return "holds" if value <= bound else "MISSED"


def megabytes(size):
    return size / 1e6


def text_part(programs, paths, work, runs, thread_counts, summary):
    folder = os.path.join(work, "text")
    os.makedirs(folder)
    names = []
    for path in paths["text"]:
        os.symlink(path, os.path.join(folder, os.path.basename(path)))
        names.append(os.path.join(folder, os.path.basename(path)))
    converted = os.path.join(folder, "text__bin.ztp")
    appended = os.path.join(work, "appended_text_bin.ztp")
    size = sum(os.path.getsize(path) for path in paths["text"])
    print(f"\ntext inputs: {len(names)} files of {TEXT_POINTS:,} points, {VARIABLES} variables, "
          f"{megabytes(size):.1f} MB in all; OUT new")
    print(f"{'run':44} {'threads':>7} {'median s':>9} {'min s':>9} {'max s':>9}")
    for threads in thread_counts:
        env = thread_env(threads)
        converter = Case("zuravavere IN...", [programs.converter] + names, remove(converted), env)
        append = Case("zuravavere-append OUT IN...", [programs.append, appended] + names,
                      remove(appended), env)
        measure([converter, append], runs, work)
        if not same_bytes(converted, appended):
            sys.exit(f"{appended} differs from the converter's {converted}")
        shown = os.cpu_count() if threads == "all" else threads
        for case in (converter, append):
            print(f"{case.label:44} {shown:>7} {case.spread()}")
        ratio = append.median() / converter.median()
        summary.append((f"text: append / converter time, {shown} threads", ratio, 1.1))


def binary_part(programs, paths, work, runs, summary):
    start, part, swapped = paths["start"], paths["part"], paths["swapped"]
    cat_copy = os.path.join(work, "cat_copy")
    cp_new = os.path.join(work, "cp_new")
    same_out = os.path.join(work, "out_same_bin.ztp")
    swapped_out = os.path.join(work, "out_swapped_bin.ztp")
    cases = [
        Case("cat PART >> COPY", [programs.cat, part], copy_of(start, cat_copy),
             stdout=cat_copy, append_stdout=True),
        Case("cp PART NEW", [programs.cp, part, cp_new], remove(cp_new)),
        Case("zuravavere-append OUT PART (same order)", [programs.append, same_out, part],
             copy_of(start, same_out)),
        Case("zuravavere-append OUT PART (swapped order)", [programs.append, swapped_out, swapped],
             copy_of(start, swapped_out)),
    ]
    measure(cases, runs, work)
    if not same_bytes(same_out, swapped_out):
        sys.exit(f"{swapped_out} differs from {same_out}")
    print(f"\nbinary input: PART of {len(PART_STEPS)} blocks of {PART_POINTS:,} particles, "
          f"{megabytes(os.path.getsize(part)):.1f} MB; OUT 1 block, "
          f"{megabytes(os.path.getsize(start)):.2f} MB")
    print(f"{'run':44} {'':>7} {'median s':>9} {'min s':>9} {'max s':>9} {'MB/s':>8}")
    for case in cases:
        rate = megabytes(os.path.getsize(part)) / case.median()
        print(f"{case.label:44} {'':>7} {case.spread()} {rate:8.0f}")
    cat, cp, same, other = (case.median() for case in cases)
    summary.append(("binary: same order / cat >> time", same / cat, 1.1))
    summary.append(("binary: same order / cp time", same / cp, None))
    summary.append(("binary: swapped order / cat >> time", other / cat, None))


def large_part(programs, paths, work, runs, summary):
    outs = []  # (working copy, blocks, starting length)
    print("\ncopying the large OUTs ...", flush=True)
    for key, blocks in (("large", LARGE_BLOCKS), ("few", FEW_BLOCKS), ("one", 1)):
        out = os.path.join(work, os.path.basename(paths[key]))
        shutil.copyfile(paths[key], out)
        outs.append((out, blocks, os.path.getsize(out)))
    large, _, large_size = outs[0]
    cases = {}
    for cache in ("warm", "cold"):
        for kind in ("text", "binary"):
            step = paths["step_text"] if kind == "text" else paths["step_binary"]
            for out, blocks, size in outs:
                label = f"{kind} step -> OUT of {blocks} block{'s' if blocks > 1 else ''}"
                cases[(cache, kind, blocks)] = Case(
                    label, [programs.append, out, step], cut_back(out, size, cache == "cold"),
                    watch=out)
        # Reading the whole of the large OUT, for scale.
        cases[(cache, "cat", LARGE_BLOCKS)] = Case(
            f"cat OUT of {LARGE_BLOCKS} blocks > /dev/null", [programs.cat, large],
            cut_back(large, large_size, cache == "cold"))
    measure(list(cases.values()), runs, work)
    growths = {case.label: case.size_after - size for out, _, size in outs
               for case in cases.values() if case.watch == out}
    if len(set(growths.values())) != 1 or min(growths.values()) <= 0:
        sys.exit(f"the OUTs grew by other numbers of bytes than one step's: {growths}")
    print(f"\nlarge OUTs: {LARGE_BLOCKS} blocks of {LARGE_POINTS:,} particles and "
          f"{FEW_BLOCKS} blocks of {FEW_POINTS:,}, {megabytes(large_size):.1f} MB each, against "
          f"1 block of {megabytes(outs[-1][2]):.2f} MB; one step of {LARGE_POINTS:,} particles "
          f"appended (text {megabytes(os.path.getsize(paths['step_text'])):.2f} MB, binary "
          f"{megabytes(os.path.getsize(paths['step_binary'])):.2f} MB); cold: OUT's pages dropped")
    print(f"{'run':36} {'cache':>5} {'median s':>9} {'min s':>9} {'max s':>9} "
          f"{'rchar MB':>9} {'disk MB':>8} {'reads':>6}")
    for (cache, _, _), case in cases.items():
        print(f"{case.label:36} {cache:>5} {case.spread()} {megabytes(case.median('rchar')):9.3f} "
              f"{megabytes(case.median('read_bytes')):8.3f} {case.median('syscr'):6.0f}")
    for cache in ("warm", "cold"):
        for kind in ("text", "binary"):
            one = cases[(cache, kind, 1)].median()
            for blocks in (FEW_BLOCKS, LARGE_BLOCKS):
                summary.append((f"large OUT: {blocks} / 1 block time, {kind} step, {cache}",
                                cases[(cache, kind, blocks)].median() / one, None))
            many = cases[(cache, kind, LARGE_BLOCKS)].median()
            whole_read = cases[(cache, "cat", LARGE_BLOCKS)].median()
            summary.append((f"large OUT: {LARGE_BLOCKS} blocks, {kind} step / cat OUT, {cache}",
                            many / whole_read, None))
            print(f"{kind} step, {cache}: {(many - one) / (LARGE_BLOCKS - 1) * 1e6:.2f} us more "
                  f"a block of OUT; onto {LARGE_BLOCKS} blocks / cat of them: "
                  f"{many / whole_read:.3f}x")
    for kind in ("text", "binary"):
        summary.append((f"large OUT: {LARGE_BLOCKS} / 1 block bytes read (rchar), {kind} step",
                        cases[("warm", kind, LARGE_BLOCKS)].median("rchar")
                        / cases[("warm", kind, 1)].median("rchar"), 1.1))
    extra = (cases[("warm", "text", LARGE_BLOCKS)].median("rchar")
             - cases[("warm", "text", 1)].median("rchar"))
    print(f"the {LARGE_BLOCKS}-block OUT's scan read {extra:,.0f} bytes more than the 1-block "
          f"OUT's ({extra / (LARGE_BLOCKS - 1):.1f} a block) of its {large_size:,}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build", nargs="?", default="build/bench")
    parser.add_argument("--runs", type=int, default=5, help="timed runs after the warm-up")
    parser.add_argument("--threads", default="all,2", help="thread counts of the text rows")
    parser.add_argument("--only", default="text,binary,large")
    arguments = parser.parse_args()
    programs = Programs(arguments.build)
    parts = arguments.only.split(",")
    data = os.path.realpath(os.path.join(arguments.build, "data", "append"))
    os.makedirs(data, exist_ok=True)
    free = shutil.disk_usage(data).free
    made = all(os.path.exists(os.path.join(data, name)) for name in (
        "part/swapped_bin.ztp", "large/big__bin.ztp", "large/few__bin.ztp", "large/step__bin.ztp"))
    needed = WORK_BYTES + (0 if made else DATA_BYTES)
    if free < needed:
        sys.exit(f"{free / 1e9:.1f} GB free beside {data}: the benchmark needs {needed / 1e9:.0f} GB")
    paths = make_inputs(programs, data)
    summary = []
    print(f"zuravavere-append; median of {arguments.runs} runs after one warm-up, "
          f"min and max, seconds; {os.cpu_count()} cores")
    with tempfile.TemporaryDirectory(dir=arguments.build, prefix="append_bench.") as work:
        if "text" in parts:
            text_part(programs, paths, work, arguments.runs, arguments.threads.split(","), summary)
        if "binary" in parts:
            binary_part(programs, paths, work, arguments.runs, summary)
        if "large" in parts:
            large_part(programs, paths, work, arguments.runs, summary)
    print("\nRatios (of medians)")
    for what, ratio, bound in summary:
        target = f"target <= {bound}x: {verdict(ratio, bound)}" if bound else ""
        print(f"  {what:58} {ratio:6.2f}x  {target}")


if __name__ == "__main__":
    main()
