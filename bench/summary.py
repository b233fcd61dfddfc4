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

With a folder after the records file, it also draws one performance profile
per set into it (profile-SET.png): for each solver the share of the set's
models it solved within a factor tau of the fastest solver's time on that
model, tau from 1 up.  The pictures need matplotlib (Debian's
python3-matplotlib); without it they are skipped with a note.

With --readme FILE it also writes the table of the README's "Where it
stands" between FILE's two marks (BEGIN_MARK and END_MARK below): per set
and solver of ours, its models solved and wrong answers and, for each peer
of its kind, the peer's and the time ratio over the models both solved;
--commit names the tree measured, --clock (cpu or wall) the clock.

    bench/summary.py RECORDS [PROFILE_FOLDER] [--readme FILE --commit C --clock cpu]
"""
import math
import os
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


def read_records(path):
    """(set, solver) -> model -> (result, seconds), and the keys in order."""
    runs = defaultdict(dict)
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
    return runs, order


# Times below this count as this in the ratios of the profiles: a process
# that ends within a millisecond measures its start-up, not the solver.
PROFILE_FLOOR = 1e-3


def profile_ratios(runs, bset):
    """solver -> sorted ratios of its time to the best time, one per model
    it solved, and the number of models of the set (solved by anyone or
    not)."""
    solvers = [s for (b, s) in runs if b == bset]
    models = set()
    best = {}
    for solver in solvers:
        for model, (result, secs) in runs[(bset, solver)].items():
            models.add(model)
            if result == "ok" and secs is not None:
                t = max(secs, PROFILE_FLOOR)
                best[model] = min(best.get(model, t), t)
    ratios = {}
    for solver in solvers:
        ratios[solver] = sorted(max(secs, PROFILE_FLOOR) / best[model]
                                for model, (result, secs) in runs[(bset, solver)].items()
                                if result == "ok" and secs is not None)
    return ratios, len(models)


def draw_profiles(runs, folder):
    """One performance profile picture per set; the files written."""
    try:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
    except ImportError:
        print("\nperformance profiles skipped: matplotlib is not installed "
              "(Debian: python3-matplotlib)")
        return []
    os.makedirs(folder, exist_ok=True)
    written = []
    for bset in sorted({b for (b, _) in runs}):
        ratios, count = profile_ratios(runs, bset)
        top = max([r[-1] for r in ratios.values() if r] + [2.0]) * 1.5
        fig, ax = plt.subplots(figsize=(6.4, 4.0))
        for solver, rs in sorted(ratios.items()):
            xs = [1.0] + [r for r in rs for _ in (0, 1)] + [top]
            ys = [0.0]
            for i in range(len(rs)):
                ys += [i / count, (i + 1) / count]
            ys.append(len(rs) / count)
            style = "--" if solver in PEERS else "-"
            ax.plot(xs, ys, style, label="%s (%d/%d)" % (solver, len(rs), count))
        ax.set_xscale("log", base=2)
        ax.set_xlim(1.0, top)
        ax.set_ylim(0.0, 1.02)
        ax.set_xlabel("tau: time within this factor of the fastest solver's")
        ax.set_ylabel("share of the models solved")
        ax.set_title("performance profile: %s (%d models)" % (bset, count))
        ax.grid(True, which="both", alpha=0.3)
        ax.legend(loc="lower right", fontsize="small")
        fig.tight_layout()
        name = os.path.join(folder, "profile-%s.png" % bset)
        fig.savefig(name, dpi=100)
        plt.close(fig)
        written.append(name)
    print("\nperformance profiles: " + ", ".join(written))
    return written


# The README's table: the peers in the order of its columns, each with the
# name it is shown by; a "+x" peer (crossover) shares its plain name's column.
PEER_COLUMNS = [("clp", "`clp`"), ("glpsol", "`glpsol`"), ("highs", "HiGHS"),
                ("cbc", "`cbc`"), ("lemon", "LEMON")]
SET_NAMES = {"netlib": "netlib LPs", "barrier": "netlib LPs (barrier)",
             "barrier-qp": "Maros-Meszaros QPs", "miplib": "MIPLIB 3",
             "mincost": "min-cost flow"}
BEGIN_MARK = "<!-- bench/all.sh table begins: written by bench/summary.py, do not edit -->"
END_MARK = "<!-- bench/all.sh table ends -->"


def counts(res):
    """Models solved (result ok, with a time) and wrong answers of one run."""
    solved = {m: t for m, (r, t) in res.items() if r == "ok" and t is not None}
    return solved, sum(1 for r, _ in res.values() if r == "wrong")


def readme_table(runs, order, commit, clock):
    """Markdown lines of the table of our solvers against every peer: per set
    and solver of ours, its models solved and wrong answers, and for each
    peer of its kind the peer's solved and wrong and the ratio of our shifted
    geometric mean time to the peer's over the models both solved."""
    peers = [col for col in PEER_COLUMNS
             if any(p.split("+")[0] == col[0] for (_, p) in order if p in PEERS)]
    lines = ["Run of `bench/all.sh` on commit %s, %s clock (per peer: models it "
             "solved / wrong answers, and our time over its time on the models "
             "both solved; below 1 is faster):" % (commit, "CPU" if clock == "cpu" else "wall"),
             "",
             "| Set | Ours | Solved / wrong | " + " | ".join(name for _, name in peers) + " |",
             "|---" * (3 + len(peers)) + "|"]
    for bset, solver in order:
        if solver in PEERS:
            continue
        shift = SHIFT.get(bset, 1.0)
        res = runs[(bset, solver)]
        solved, wrong = counts(res)
        cells = []
        for peer, _ in peers:
            name = peer + "+x" if kind(solver) else peer
            pres = runs.get((bset, name))
            if pres is None:
                cells.append("")
                continue
            psolved, pwrong = counts(pres)
            both = [m for m in solved if m in psolved]
            ratio = "-"
            if both:
                ratio = "%.2f (%d)" % (sgm([solved[m] for m in both], shift) /
                                       sgm([psolved[m] for m in both], shift), len(both))
            cells.append("%d / %d, %s" % (len(psolved), pwrong, ratio))
        lines.append("| %s, %d | %s | %d / %d | %s |" % (
            SET_NAMES.get(bset, bset), len(res), solver, len(solved), wrong, " | ".join(cells)))
    missed = []
    for bset, solver in order:
        if solver in PEERS:
            continue
        solved, _ = counts(runs[(bset, solver)])
        by_peer = defaultdict(list)
        for (pset, peer), pres in runs.items():
            if pset == bset and peer in PEERS and kind(peer) == kind(solver):
                for m in counts(pres)[0]:
                    if m not in solved:
                        by_peer[m].append(peer)
        if by_peer:
            missed.append("%s, %s: %s" % (SET_NAMES.get(bset, bset), solver, ", ".join(
                "%s (%s)" % (m, ", ".join(sorted(p))) for m, p in sorted(by_peer.items()))))
    lines += ["", "Models a peer solved and ours did not: " +
              ("; ".join(missed) if missed else "none") + "."]
    return lines


def write_readme(readme, lines):
    """Puts the lines between the README's two marks; False without them."""
    with open(readme, encoding="utf-8") as f:
        text = f.read()
    start, end = text.find(BEGIN_MARK), text.find(END_MARK)
    if start < 0 or end < start:
        return False
    text = text[:start + len(BEGIN_MARK)] + "\n" + "\n".join(lines) + "\n" + text[end:]
    with open(readme, "w", encoding="utf-8") as f:
        f.write(text)
    return True


def main(path, profile_folder=None, readme=None, commit="", clock="cpu"):
    runs, order = read_records(path)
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
    if profile_folder:
        draw_profiles(runs, profile_folder)
    if readme:
        if write_readme(readme, readme_table(runs, order, commit or "?", clock)):
            print("\ntable written to %s" % readme)
        else:
            print("\n%s: the marks of the table are missing, left alone" % readme)
    return 1 if wrong_ours else 0


if __name__ == "__main__":
    args = sys.argv[1:]
    opts = {}
    for flag in ("--readme", "--commit", "--clock"):
        if flag in args:
            i = args.index(flag)
            opts[flag[2:]] = args[i + 1]
            del args[i:i + 2]
    sys.exit(main(args[0] if args else "build-bench/all/records.tsv",
                  args[1] if len(args) > 1 else None, **opts))
