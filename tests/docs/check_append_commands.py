"""The shell commands of docs/append.md and of README.md's section on
zuravavere-append, run as a user pastes them, with the built tools first on
PATH, on a small generated series:

- the cron line and the watch command of "A series that grows" append the
  steps that are new, but never the newest step file, which the simulation
  may still be writing;
- the commands of "A series too large for one machine" join into the file
  one converter run writes, and a part that fails stops the join.

  check_append_commands.py SOURCE-DIR BIN-DIR
"""

import os
import re
import subprocess
import sys
import tempfile

HEADER = "VIDUVOZADIV 1 0\nvariables\n2\nTime\nu\n"


def write_step(folder, step, points=3):
    lines = [HEADER, "%d\n" % points]
    for i in range(points):
        lines.append("%d %d %d %g %d\n" % (i, step, -i, step / 100.0, i * step))
    with open(os.path.join(folder, "run_%04d.ztp" % step), "w") as text:
        text.write("".join(lines))


def shell(command, folder, path):
    environment = dict(os.environ, PATH=path, LC_ALL="C")
    return subprocess.run(["/bin/sh", "-c", command], cwd=folder, env=environment,
                          capture_output=True, text=True, errors="replace")


def read(name):
    with open(name, "rb") as data:
        return data.read()


def block_steps(dump_output):
    return [int(step) for step in re.findall(r"^block \d+  step (-?\d+) ", dump_output, re.M)]


def growing_commands(page):
    """The cron line's command and the watch command's, as the page gives them."""
    cron = re.search(r"^\*/10 \* \* \* \* cd /scratch/run && (.*) >> append\.log 2>&1$",
                     page, re.M)
    watch = re.search(r"`watch -n 600 '(.*?)'`", page)
    assert cron and watch, "the cron line or the watch command is not on the page"
    return {"cron": cron.group(1), "watch": watch.group(1)}


def split_commands(page):
    section = page.split("## A series too large for one machine", 1)[1]
    block = re.search(r"```sh\n(.*?)```", section, re.S)
    assert block, "no commands under A series too large for one machine"
    return block.group(1)


def failures_of_growing(page, path):
    failures = []
    for what, command in growing_commands(page).items():
        with tempfile.TemporaryDirectory() as folder:
            for step in (100, 200, 300):
                write_step(folder, step)
            shell("zuravavere run_0100.ztp run_0200.ztp run_0300.ztp", folder, path)
            # 500 is the newest: it may be half written.
            for step in (400, 500):
                write_step(folder, step)
            run = shell(command, folder, path)
            dump = shell("zuravavere-dump run__bin.ztp", folder, path)
            steps = block_steps(dump.stdout)
            if run.returncode != 0 or steps != [100, 200, 300, 400]:
                failures.append("%s: %r gave status %d and steps %s (%s)" %
                                (what, command, run.returncode, steps, run.stderr.strip()))
    return failures


def failures_of_splitting(page, path):
    failures = []
    commands = split_commands(page)
    steps = range(10, 370 + 1, 10)
    with tempfile.TemporaryDirectory() as folder:
        one = os.path.join(folder, "one")
        split = os.path.join(folder, "split")
        os.mkdir(one)
        os.mkdir(split)
        for step in steps:
            write_step(one, step, 1 + step % 7)
            write_step(split, step, 1 + step % 7)
        shell("zuravavere $(ls -v run_*.ztp) > /dev/null", one, path)
        run = shell(commands, split, path)
        if run.returncode != 0 or read(os.path.join(split, "run__bin.ztp")) != read(
                os.path.join(one, "run__bin.ztp")):
            failures.append("the split commands gave status %d, and not the file of one run (%s)"
                            % (run.returncode, run.stderr.strip()))
    with tempfile.TemporaryDirectory() as folder:
        for step in steps:
            write_step(folder, step)
        with open(os.path.join(folder, "run_0200.ztp"), "a") as text:
            text.write("1 2 3\n")
        run = shell(commands, folder, path)
        if run.returncode == 0 or os.path.exists(os.path.join(folder, "run__bin.ztp")):
            failures.append("a part that fails did not stop the join (status %d)" %
                            run.returncode)
    return failures


def main():
    source, binaries = sys.argv[1], os.path.abspath(sys.argv[2])
    path = binaries + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin")
    failed = False
    for name in ("docs/append.md", "README.md"):
        with open(os.path.join(source, name), encoding="utf-8") as text:
            page = text.read()
        failures = failures_of_growing(page, path) + failures_of_splitting(page, path)
        for failure in failures:
            print(name + ": " + failure)
        failed = failed or bool(failures)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
