#!/usr/bin/python3
"""Open, save and window figures of whole programs on big sets.

Runs the programs as a user does and reports, per set, the fastest and the
median of several runs (runs of the different programs alternate, so a busy
moment of the machine touches them alike):
  open    kestrow-cli info DIR            wall and processor time, peak memory
  save    kestrow-cli convert DIR OUT     the same, minus the open
  window  kestrow --screenshot ... --open DIR (offscreen): open to the first
          paint, and the same for the demo set as the empty window's baseline
and with --callgrind the instructions of one open of each set.

  bench/open_save_figures.py [--build build] [--runs 7] [--callgrind] [DIR ...]

Without DIR it writes the generated set (100,000 services) into a temporary
directory and takes it and the largest set of the corpus.
"""

import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CORPUS = os.path.join(os.path.dirname(ROOT), "shared", "corpus")
LARGEST = "e2-khaledali65-channels"


def run(command, env=None):
    """Runs a command; returns wall seconds, processor seconds, peak MB."""
    start = time.perf_counter()
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("failed: " + " ".join(command))
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0


def callgrind(command):
    with tempfile.TemporaryDirectory() as scratch:
        out = os.path.join(scratch, "callgrind.out")
        result = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out] + command,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, check=True)
        found = re.search(r"Collected : (\d+)", result.stderr)
        return int(found.group(1)) if found else 0


def summary(samples, index):
    values = sorted(sample[index] for sample in samples)
    return values[0], statistics.median(values)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--callgrind", action="store_true")
    parser.add_argument("--no-window", action="store_true")
    parser.add_argument("sets", nargs="*")
    args = parser.parse_args()

    cli = os.path.join(args.build, "app", "kestrow-cli")
    gui = os.path.join(args.build, "app", "kestrow")
    scratch = tempfile.mkdtemp(prefix="kestrow-figures-")
    try:
        sets = args.sets
        if not sets:
            generated = os.path.join(scratch, "generated")
            subprocess.run([os.path.join(args.build, "bench", "kestrow_bench_formats"),
                            "--write-generated-set", generated], check=True, stdout=subprocess.DEVNULL)
            sets = [generated, os.path.join(CORPUS, LARGEST)]
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        settings = os.path.join(scratch, "settings")
        shot = os.path.join(scratch, "shot.png")
        demo = os.path.join(ROOT, "examples", "demo-set")
        window = (not args.no_window) and os.path.exists(gui)

        def open_window(directory):
            return run([gui, "--settings-dir", settings, "--screenshot", shot, "--open", directory], env)

        print("| set | open: wall, fastest / median | CPU | peak | save: wall | CPU | peak "
              + ("| window: CPU beyond the demo set | peak " if window else "")
              + ("| instructions of one open " if args.callgrind else "") + "|")
        for directory in sets:
            opens, converts, windows, baseline = [], [], [], []
            for _ in range(args.runs):
                opens.append(run([cli, "info", directory]))
                out = os.path.join(scratch, "out")
                shutil.rmtree(out, ignore_errors=True)
                converts.append(run([cli, "convert", directory, out]))
                if window:
                    windows.append(open_window(directory))
                    baseline.append(open_window(demo))
            open_wall = summary(opens, 0)
            open_cpu = summary(opens, 1)
            # A save is what convert does beyond the open.
            save_wall = tuple(c - o for c, o in zip(summary(converts, 0), open_wall))
            save_cpu = tuple(c - o for c, o in zip(summary(converts, 1), open_cpu))
            # The fastest convert minus the fastest open, and so the medians.
            row = "| %s | %.3f / %.3f s | %.3f s | %.0f MB | %.3f / %.3f s | %.3f s | %.0f MB " % (
                os.path.basename(directory.rstrip("/")), open_wall[0], open_wall[1], open_cpu[0],
                max(o[2] for o in opens), save_wall[0], save_wall[1], save_cpu[0], max(c[2] for c in converts))
            if window:
                row += "| %.3f s | %.0f MB " % (summary(windows, 1)[0] - summary(baseline, 1)[0],
                                                max(w[2] for w in windows))
                demo_row = "window with the demo set: %.3f s CPU, %.0f MB" % (summary(baseline, 1)[0],
                                                                           max(b[2] for b in baseline))
            if args.callgrind:
                row += "| %.0f M " % (callgrind([cli, "info", directory]) / 1e6)
            print(row + "|", flush=True)
        if window:
            print(demo_row)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
