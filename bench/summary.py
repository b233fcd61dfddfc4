#!/usr/bin/env python3
"""Summary of bench/all.sh's records: one line per set and solver.

Each record is "set solver model result seconds" (tab separated), result ok,
wrong, fail or doubt (optimal, off a published optimum that is itself in
doubt: neither solved nor wrong, counted apart).  Solvers named in PEERS are the installed peers; the others
are ours.  A solver of ours is compared with the peers of its kind: a name
ending in "+x" (a barrier with crossover) with the peers whose name ends in
"+x", the others with the rest.  For each such peer the ratio is the shifted
geometric mean of our times over the shifted geometric mean of the peer's,
over the models both solved; the line shows the largest of these ratios,
the strongest peer's.  Exit status 1 when a solver of ours was wrong.
"""
import math
import sys
from collections import defaultdict

PEERS = {"clp", "clp+x", "glpsol", "highs", "cbc", "lemon"}
# Shift of the geometric means, seconds: the MIP set's times run to minutes.
SHIFT = {"miplib": 10.0}


def sgm(times, shift):
    if not times:
        return float("nan")
    return math.exp(sum(math.log(t + shift) for t in times) / len(times)) - shift


def kind(solver):
    return solver.endswith("+x")


def main(path):
    runs = defaultdict(dict)   # (set, solver) -> model -> (result, seconds)
    order = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if len(fields) != 5:
                continue
            key = (fields[0], fields[1])
            if key not in runs:
                order.append(key)
            secs = float(fields[4]) if fields[4] not in ("-", "") else None
            runs[key][fields[2]] = (fields[3], secs)
    head = "%-10s %-10s %6s %6s %5s %5s %9s  %s" % ("set", "solver", "models", "solved",
                                                    "wrong", "doubt", "sgm s",
                                                    "ratio to strongest peer")
    print(head)
    print("-" * len(head))
    wrong_ours = 0
    for key in order:
        bset, solver = key
        shift = SHIFT.get(bset, 1.0)
        res = runs[key]
        solved = {m: t for m, (r, t) in res.items() if r == "ok" and t is not None}
        wrong = sum(1 for r, _ in res.values() if r == "wrong")
        doubt = sum(1 for r, _ in res.values() if r == "doubt")
        ratio = ""
        if solver not in PEERS:
            wrong_ours += wrong
            worst = None
            for (pset, peer), pres in runs.items():
                if pset != bset or peer not in PEERS or kind(peer) != kind(solver):
                    continue
                both = [m for m in solved if pres.get(m, ("", None))[0] == "ok"
                        and pres[m][1] is not None]
                if not both:
                    continue
                r = sgm([solved[m] for m in both], shift) / \
                    sgm([pres[m][1] for m in both], shift)
                if worst is None or r > worst[0]:
                    worst = (r, peer, len(both))
            if worst:
                ratio = "%.2f x %s (%d models)" % worst
        print("%-10s %-10s %6d %6d %5d %5d %9.3f  %s" % (bset, solver, len(res), len(solved),
                                                         wrong, doubt,
                                                         sgm(list(solved.values()), shift), ratio))
    print("\nshifted geometric means: shift 1 s (%s)" %
          ", ".join("%s %g s" % kv for kv in SHIFT.items()))
    return 1 if wrong_ours else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "build-bench/all/records.tsv"))
