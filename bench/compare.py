#!/usr/bin/env python3
"""Times two builds of the example solver on the same models, in one run.

    bench/compare.py OLD_BUILD NEW_BUILD [SET ...]

SET: netlib (the dual simplex at its defaults), barrier (netlib by the barrier
without crossover), relax (the LP relaxations of the MIPLIB 3 set, solved by
the dual simplex), mincost (the network simplex on the DIMACS set); default
all four.  OLD_BUILD and NEW_BUILD are build folders holding
examples/zlvsolve (a Release build: `cmake --build B --target zlvsolve`).

Each model runs under the old and the new solver in turn, BENCH_REPEAT times
each (default 3; the least CPU time of the process counts), so that both see
the same load.  A row shows both times, their ratio new/old and both exit
codes; a ratio of 1.5 or more on a model where the slower run takes at least
MIN_SECONDS (default 0.05) is marked "SLOWER", a changed exit code
"EXIT".  The last lines give, per set, the geometric mean of the ratios
(times below 1 ms counted as 1 ms) and the marked rows.  A benchmark, not a
test: nothing asserts on time; the exit status is 1 when a row is marked.

Environment: ZOLVA_DATA (folder of the model sets, default ../shared/data),
PEER_TIMEOUT (seconds per run, default 600), BENCH_REPEAT, MIN_SECONDS.
"""
import gzip
import math
import os
import re
import resource
import subprocess
import sys
import tempfile

SETS = ("netlib", "barrier", "relax", "mincost")
SLOWER = 1.5  # the ratio the project treats as a speed regression


def child_cpu():
    r = resource.getrusage(resource.RUSAGE_CHILDREN)
    return r.ru_utime + r.ru_stime


def run(solver, args, timeout):
    """CPU seconds of one run and its exit code (None, 124 after a time-out)."""
    before = child_cpu()
    try:
        rc = subprocess.run([solver, *args], stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, timeout=timeout).returncode
    except subprocess.TimeoutExpired:
        return None, 124
    return child_cpu() - before, rc


def relaxation(src, folder):
    """The model of MPS file src without its integer markers, as a plain MPS
    file in folder: the integer columns become continuous ones with the same
    bounds."""
    out = os.path.join(folder, os.path.basename(src).replace(".gz", ""))
    marker = re.compile(r"'MARKER'")
    with gzip.open(src, "rt") as fin, open(out, "w") as fout:
        for line in fin:
            if not marker.search(line):
                fout.write(line)
    return out


def models(data, name, folder):
    """(label, arguments) of the runs of one set."""
    sub = {"netlib": "netlib", "barrier": "netlib", "relax": "miplib3",
           "mincost": "mincost"}[name]
    targets = os.path.join(data, sub, "targets.tsv")
    if not os.path.isfile(targets):
        print(f"compare.py: {targets} not found, set {name} skipped", file=sys.stderr)
        return []
    with open(targets) as f:
        names = [line.split("\t")[0] for line in f.read().splitlines()[1:] if line]
    runs = []
    for m in names:
        if name == "mincost":
            found = [x for x in os.listdir(os.path.join(data, sub)) if x.startswith(m + ".min")]
            if found:
                runs.append((m, [os.path.join(data, sub, found[0])]))
            continue
        path = os.path.join(data, sub, m + ".mps.gz")
        if not os.path.isfile(path):
            continue
        if name == "netlib":
            runs.append((m, ["-q", path]))
        elif name == "barrier":
            runs.append((m, ["-q", "-m", "4", "-x", "-1", path]))
        else:
            runs.append((m, ["-q", relaxation(path, folder)]))
    return runs


def least(solver, args, repeat, timeout):
    best, rc = None, None
    for _ in range(repeat):
        t, rc = run(solver, args, timeout)
        if t is None:
            return None, rc
        best = t if best is None else min(best, t)
    return best, rc


def main():
    if len(sys.argv) < 3:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    old, new = (os.path.join(b, "examples", "zlvsolve") for b in sys.argv[1:3])
    for s in (old, new):
        if not os.access(s, os.X_OK):
            print(f"compare.py: {s} not found", file=sys.stderr)
            return 2
    sets = sys.argv[3:] or list(SETS)
    bad = [s for s in sets if s not in SETS]
    if bad:
        print(f"compare.py: unknown set {bad[0]} ({', '.join(SETS)})", file=sys.stderr)
        return 2
    data = os.environ.get("ZOLVA_DATA", "../shared/data")
    repeat = int(os.environ.get("BENCH_REPEAT", "3"))
    timeout = float(os.environ.get("PEER_TIMEOUT", "600"))
    floor = float(os.environ.get("MIN_SECONDS", "0.05"))
    marked_any = False
    summary = []
    with tempfile.TemporaryDirectory() as folder:
        for name in sets:
            logs, marked = [], []
            print(f"== {name}: cpu seconds, least of {repeat}")
            print(f"{'model':<18} {'old':>9} {'new':>9} {'new/old':>8}  exit  mark")
            for label, args in models(data, name, folder):
                t_old, rc_old = least(old, args, repeat, timeout)
                t_new, rc_new = least(new, args, repeat, timeout)
                mark = ""
                if t_old is None or t_new is None:
                    ratio = "-"
                    if (t_old is None) != (t_new is None):
                        mark = "SLOWER" if t_new is None else ""
                else:
                    r = max(t_new, 1e-3) / max(t_old, 1e-3)
                    logs.append(math.log(r))
                    ratio = f"{r:.2f}"
                    if r >= SLOWER and max(t_old, t_new) >= floor:
                        mark = "SLOWER"
                if rc_old != rc_new:
                    mark = (mark + " EXIT").strip()
                fmt = lambda t: "timeout" if t is None else f"{t:.3f}"
                print(f"{label:<18} {fmt(t_old):>9} {fmt(t_new):>9} {ratio:>8}  "
                      f"{rc_old}/{rc_new}  {mark}", flush=True)
                if mark:
                    marked.append(f"{label} ({mark})")
            gm = math.exp(sum(logs) / len(logs)) if logs else float("nan")
            summary.append(f"{name}: {len(logs)} models, geometric mean new/old {gm:.3f}; "
                           f"marked: {', '.join(marked) or 'none'}")
            marked_any |= bool(marked)
    print("== summary")
    print("\n".join(summary))
    return 1 if marked_any else 0


if __name__ == "__main__":
    sys.exit(main())
