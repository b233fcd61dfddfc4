#!/usr/bin/env python3
"""Runs other solvers on the wrong runs of a long random MIP check and says
whether each is right where the library was not.

The dump folder of tests/search/wide_enumeration_test.cpp (ZOLVA_WIDE_ENUM_DUMP)
holds runs.tsv, one line per wrong run with the exact answer, and next to each
run the whole model as an MPS file with 17 digits (<kind>/wide_enum_<seed>_<k>.mps, k
ending in "t" for the tiny-entry family).
Each model is solved by cbc (Debian coinor-cbc) and, where the npm package
`highs` is installed (its folder given by --highs, default /tmp/highs), by
HiGHS from node, and judged like the library: the same verdict, and an
optimum within 1e-6 of 1 + |truth|.  Writes peers.tsv into the folder (one
line per model) and prints the counts.  Never run in CI: it is a tool for
long runs by hand.

    python3 tools/wide_peers.py /tmp/wide [--highs /tmp/highs] [--limit N]
"""
import argparse
import csv
import os
import re
import subprocess
import sys
import tempfile

TOLERANCE = 1e-6  # the test's own objective tolerance, relative to 1 + |optimum|


def read_mps(path):
    """The model of an MPS file as the test writes it: sense, costs, rows
    (name -> (sense, {col: coef})), rhs, ranges, bounds, integer columns."""
    model = {"max": False, "obj": {}, "rows": {}, "order": [], "rhs": {}, "rng": {},
             "lb": {}, "ub": {}, "int": set(), "cols": []}
    section, integer = None, False
    with open(path) as f:
        for line in f:
            words = line.split()
            if not words:
                continue
            if not line.startswith(" "):
                section = words[0]
                continue
            if section == "OBJSENSE":
                model["max"] = words[0] == "MAX"
            elif section == "ROWS":
                if words[0] != "N":
                    model["rows"][words[1]] = (words[0], {})
                    model["order"].append(words[1])
            elif section == "COLUMNS":
                if words[0] == "MARKER":
                    integer = words[2] == "'INTORG'"
                    continue
                col, row, value = words[0], words[1], float(words[2])
                if col not in model["cols"]:
                    model["cols"].append(col)
                    model["lb"][col], model["ub"][col] = 0.0, None
                if integer:
                    model["int"].add(col)
                if row == "obj":
                    model["obj"][col] = value
                else:
                    model["rows"][row][1][col] = value
            elif section == "RHS":
                model["rhs"][words[1]] = float(words[2])
            elif section == "RANGES":
                model["rng"][words[1]] = float(words[2])
            elif section == "BOUNDS":
                kind, col = words[0], words[2]
                value = float(words[3]) if len(words) > 3 else None
                if kind == "FX":
                    model["lb"][col] = model["ub"][col] = value
                elif kind == "FR":
                    model["lb"][col], model["ub"][col] = None, None
                elif kind == "MI":
                    model["lb"][col] = None
                elif kind == "LO":
                    model["lb"][col] = value
                elif kind == "UP":
                    model["ub"][col] = value
    return model


def num(v):
    return repr(float(v))  # the shortest text that reads back as the same double


def lp_text(model):
    """The model as an LP file (the format HiGHS reads), every number exact."""
    def terms(coefs):
        out = [f"{'+' if v >= 0 else '-'} {num(abs(v))} {c}" for c, v in coefs.items() if v != 0]
        return " ".join(out) if out else "0 " + model["cols"][0]
    lines = ["Maximize" if model["max"] else "Minimize", " obj: " + terms(model["obj"]),
             "Subject To"]
    for name in model["order"]:
        sense, coefs = model["rows"][name]
        b = model["rhs"].get(name, 0.0)
        if name in model["rng"]:
            r = model["rng"][name]
            lo, hi = (b, b + r) if sense == "G" else (b - r, b)
            lines.append(f" {name}: {num(lo)} <= {terms(coefs)} <= {num(hi)}")
            continue
        op = {"L": "<=", "G": ">=", "E": "="}[sense]
        lines.append(f" {name}: {terms(coefs)} {op} {num(b)}")
    lines.append("Bounds")
    for c in model["cols"]:
        lo, hi = model["lb"][c], model["ub"][c]
        lo_text = "-inf" if lo is None else num(lo)
        hi_text = "+inf" if hi is None else num(hi)
        lines.append(f" {lo_text} <= {c} <= {hi_text}")
    if model["int"]:
        lines.append("General")
        lines.extend(" " + c for c in model["cols"] if c in model["int"])
    lines.append("End")
    return "\n".join(lines) + "\n"


def run_cbc(mps):
    """cbc's verdict and objective on the MPS file."""
    try:
        out = subprocess.run(["cbc", mps, "solve"], capture_output=True, text=True,
                             timeout=120).stdout
    except (OSError, subprocess.TimeoutExpired) as e:
        return ("error", None, str(e))
    if "Result - Optimal solution found" in out:
        m = re.search(r"Objective value:\s+(\S+)", out)
        return ("optimal", float(m.group(1)) if m else None, "")
    if "infeasible" in out.lower():
        return ("infeasible", None, "")
    if "unbounded" in out.lower():
        return ("unbounded", None, "")
    return ("other", None, out.strip().splitlines()[-1] if out.strip() else "")


NODE_SCRIPT = """
const fs = require('fs');
require(process.argv[1])().then(h => {
  const r = h.solve(fs.readFileSync(process.argv[2], 'utf8'), {});
  console.log(JSON.stringify({status: r.Status, objective: r.ObjectiveValue}));
}).catch(e => console.log(JSON.stringify({status: 'error: ' + e})));
"""


def run_highs(highs_dir, lp_path):
    """HiGHS's verdict and objective on the LP file, from node."""
    module = os.path.join(highs_dir, "node_modules", "highs")
    try:
        out = subprocess.run(["node", "-e", NODE_SCRIPT, module, lp_path], capture_output=True,
                             text=True, timeout=120).stdout
    except (OSError, subprocess.TimeoutExpired) as e:
        return ("error", None, str(e))
    m = re.search(r'"status":"([^"]*)"(?:,"objective":([^}]*))?', out)
    if not m:
        return ("error", None, out.strip()[:200])
    status = m.group(1)
    if status == "Optimal":
        return ("optimal", float(m.group(2)), "")
    if status == "Infeasible":
        return ("infeasible", None, "")
    if status in ("Unbounded", "Primal infeasible or unbounded"):
        return ("unbounded", None, status)
    return ("other", None, status)


def right(answer, verdict, optimum):
    """Whether a peer's (verdict, objective) agrees with the truth."""
    got, value = answer[0], answer[1]
    if verdict == "optimal":
        return got == "optimal" and value is not None and \
            abs(value - optimum) <= TOLERANCE * (1 + abs(optimum))
    if verdict == "unbounded":
        return got == "unbounded"
    return got == "infeasible"


def model_order(item):
    """Models by seed and number, a number's wide model before its
    tiny-entry one (its number ends in "t")."""
    (seed, k), _ = item
    return (seed, int(k.rstrip("t")), k)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("dump", help="the dump folder of the long run")
    ap.add_argument("--highs", default="/tmp/highs", help="folder where npm installed highs")
    ap.add_argument("--limit", type=int, default=0, help="at most this many models")
    ap.add_argument("--kinds", default="",
                    help="only runs of these kinds (comma-separated; default: every wrong kind, "
                         "not within_tolerance)")
    args = ap.parse_args()
    runs = os.path.join(args.dump, "runs.tsv")
    models = {}
    with open(runs) as f:
        for row in csv.reader(f, delimiter="\t"):
            kind, seed, k = row[0], row[1], row[2]
            if (args.kinds and kind not in args.kinds.split(",")) or \
                    (not args.kinds and kind == "within_tolerance"):
                continue
            key = (seed, k)
            models.setdefault(key, {"kinds": set(), "truth": row[11], "optimum": row[12],
                                    "mps": os.path.join(args.dump, kind,
                                                        f"wide_enum_{seed}_{k}.mps")})
            models[key]["kinds"].add(kind)
    have_highs = os.path.isdir(os.path.join(args.highs, "node_modules", "highs"))
    counts = {"models": 0, "cbc right": 0, "highs right": 0, "either right": 0}
    out_path = os.path.join(args.dump, "peers.tsv")
    with open(out_path, "w") as out, tempfile.TemporaryDirectory() as tmp:
        for (seed, k), m in sorted(models.items(), key=model_order):
            if args.limit and counts["models"] >= args.limit:
                break
            optimum = float(m["optimum"]) if m["truth"] == "optimal" else None
            cbc = run_cbc(m["mps"])
            cbc_right = right(cbc, m["truth"], optimum)
            highs, highs_right = ("not run", None, ""), False
            if have_highs:
                lp_path = os.path.join(tmp, f"m{seed}_{k}.lp")
                with open(lp_path, "w") as f:
                    f.write(lp_text(read_mps(m["mps"])))
                highs = run_highs(args.highs, lp_path)
                highs_right = right(highs, m["truth"], optimum)
            counts["models"] += 1
            counts["cbc right"] += cbc_right
            counts["highs right"] += highs_right
            counts["either right"] += cbc_right or highs_right
            out.write("\t".join([seed, k, ",".join(sorted(m["kinds"])), m["truth"],
                                 m["optimum"], cbc[0], str(cbc[1]), str(cbc_right), highs[0],
                                 str(highs[1]), str(highs_right)]) + "\n")
    print(", ".join(f"{v} {k}" for k, v in counts.items()), f"(lines in {out_path})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
