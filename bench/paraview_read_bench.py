"""Run by pvpython from bench/paraview_read_bench.sh: the time ParaView takes
to have every step of a binary particle file in memory, through the reader
(PLUGIN-DIR's loader, then the file opened by name and each step updated)
against zuravavere-dump --vtk DIR followed by ParaView's own reader of the
.pvd, each step updated likewise. Each way runs RUNS times after one warm-up,
in turn; the medians and their ratio are printed.

  pvpython paraview_read_bench.py PLUGIN-DIR DUMP FILE RUNS
"""

import os
import runpy
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

plugin_dir, dump, path, runs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
runpy.run_path(os.path.join(plugin_dir, "load_zuravavere_reader.py"))
from paraview.simple import Delete, OpenDataFile  # noqa: E402


def every_step(reader):
    """Updates READER at each of its time values; the points read."""
    points = 0
    for value in reader.TimestepValues:
        reader.UpdatePipeline(value)
        points += reader.GetClientSideObject().GetOutputDataObject(0).GetNumberOfPoints()
    return points


def through_the_reader():
    reader = OpenDataFile(path)
    points = every_step(reader)
    Delete(reader)
    return points


export_times = []


def through_the_export(folder):
    shutil.rmtree(folder, ignore_errors=True)
    start = time.perf_counter()
    subprocess.run([dump, path, "--vtk", folder], check=True, stderr=subprocess.DEVNULL)
    export_times.append(time.perf_counter() - start)
    name = [entry for entry in os.listdir(folder) if entry.endswith(".pvd")][0]
    reader = OpenDataFile(os.path.join(folder, name))
    points = every_step(reader)
    Delete(reader)
    return points


def timed(work):
    start = time.perf_counter()
    points = work()
    return time.perf_counter() - start, points


scratch = tempfile.mkdtemp(prefix="zuravavere_bench_")
try:
    ways = {"reader": through_the_reader,
            "export": lambda: through_the_export(os.path.join(scratch, "vtk"))}
    times = {name: [] for name in ways}
    counts = {name: timed(work)[1] for name, work in ways.items()}  # warm-up
    export_times.clear()
    assert counts["reader"] == counts["export"], counts
    for _ in range(runs):
        for name, work in ways.items():
            times[name].append(timed(work)[0])
finally:
    shutil.rmtree(scratch, ignore_errors=True)

reader, export = (statistics.median(times[name]) for name in ("reader", "export"))
print(f"{os.path.basename(path)}, {os.path.getsize(path)} bytes, {counts['reader']} particles "
      f"in all; median of {runs} runs (min and max in brackets), seconds:")
for label, name in (("the reader, every step          ", "reader"),
                    ("--vtk DIR + the .pvd, every step", "export")):
    print(f"  {label}  {statistics.median(times[name]):.3f}  "
          f"[{min(times[name]):.3f} .. {max(times[name]):.3f}]")
print(f"    of which --vtk DIR             {statistics.median(export_times):.3f}")
print(f"  reader / (--vtk + .pvd)           {reader / export:.2f}x")
