#!/usr/bin/env python3
"""Checks that no source includes a header of a subsystem built after its own.

Each folder of src/ is one subsystem; a subsystem may include headers of the
ones built before it (and of itself), never of one built later.  The search
is large enough to be layered inside as well: its subfolders (SEARCH_ORDER)
follow the same rule among themselves.  Includes that must go upward anyway
are listed in EXCEPTIONS, each with its reason.  PENDING lists the upward
includes of today's tree that are still to be turned round, grouped by what
turning them needs; the list may only shrink.  Prints every upward include;
exits 1 when one is in neither list, or when a listed one is gone (so the
lists stay true).

  tools/check_layers.py            check the tree (from the source root)
  tools/check_layers.py --quiet    print only what fails and the summary
  tools/check_layers.py --count    print only the number of upward includes
"""
import os
import re
import sys

# Order of building: a folder may include from folders listed before it.
#   qp         the quadratic objective of a problem: Q's records, loading,
#              changes, queries, column bookkeeping and parameter group (the
#              problem object reaches it through its column hooks and
#              invalidation, the scaling and presolve through the tables that
#              drive/ fills; the model files call it directly)
# The barrier is four folders: barrier/ (its parameters, the records of its
# work object and its answers to the callback queries), order/
# (fill-reducing orderings), chol/ (the supernodal Cholesky factor:
# symbolic, threads, kernels, numeric, solves, out of core) and ipm/ (the
# interior-point method and its driver, the normal matrix handed to the
# factor and the test of Q).
# drive/ comes last: the entry points that run several subsystems, and the
# wiring that registers every subsystem in the tables of the ones below it.
ORDER = ["env", "problem", "qp", "factor", "simplex", "files", "presolve", "mip",
         "search", "cuts", "barrier", "order", "chol", "ipm", "network",
         "analysis", "drive"]

# Order inside src/search/, the same rule one level down:
#   core       the search's records (settings, state, the incumbent store),
#              the node's bound list and bound setters, warm starts
#   hooks      the tables of routines that the cuts and the integer
#              preprocessing fill for the search, and their defaults
#   tree       nodes, the open-node pool, node storage and packing, the tree
#              and its selection, diving, tree files and the node log
#   callbacks  the invokers of the user callbacks, their queries, user cuts
#              and lazy constraints, the incumbent offers they check
#   nodelp     the node LP and its solve, what a solved node is,
#              reduced-cost fixing
#   branch     variable and SOS branching, children, strong branching
#   heuristics the primal heuristic and the root rounding
#   loop       the node loop on one thread and the threaded search over it
#   root       root processing, the root cut loop, the parameters a search
#              forces
#   driver     ZLVmipopt's body, one search on a problem, its records' set-up,
#              MIP starts, the fixed MIP and the link to the MIP presolve
SEARCH_ORDER = ["core", "hooks", "tree", "callbacks", "nodelp", "branch",
                "heuristics", "loop", "root", "driver"]

# (including file, included header): why this include must go upward.
EXCEPTIONS = {
    **{tuple(pair.split()): "the SOS and cut sections of the SAV file and "
       "the writers read the flat views (SosView, CutRows) that the MIP "
       "model defines; a table of view routines would only repeat that "
       "header"
       for pair in ("files/sav_read.cpp mip/mip.h",
                    "files/sav_write.cpp mip/mip.h",
                    "files/write_services.h mip/mip.h")},
}


# (including file, included header): what turning it round needs.  Empty:
# every upward include is turned round or sanctioned above.
PENDING = {}

# Folders that include nothing of the barrier although it is built before
# them: the orderings work on a graph and take their controls (method,
# display level, hook) from the caller, so that they serve any symmetric
# matrix, not only the barrier's; the factor sees a sparse matrix (through
# its source record), a factor and its controls, and the barrier's normal
# matrix reaches it from ipm/.  (folder, forbidden folders).
BARRIER_FREE = {"order": ("barrier", "ipm"), "chol": ("barrier", "ipm")}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/([^"]+)"')


def file_includes(path):
    """Yields (folder, header) for each include of a subsystem header in the
    file at path."""
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = INCLUDE.match(line)
            if m:
                yield m.group(1), m.group(1) + "/" + m.group(2)


def search_part(parts):
    """The search's subfolder of a path's parts, or None."""
    return parts[1] if len(parts) > 2 and parts[0] == "search" else None


def upward_includes(root):
    """Yields (file, header) for each include of a later subsystem, and of a
    later subfolder of the search."""
    rank = {name: i for i, name in enumerate(ORDER)}
    inner = {name: i for i, name in enumerate(SEARCH_ORDER)}
    src = os.path.join(root, "src")
    for folder, _, files in sorted(os.walk(src)):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, src)
            parts = rel.split(os.sep)
            own = parts[0]
            if own not in rank:
                yield rel, "(folder missing from ORDER)"
                continue
            own_part = search_part(parts)
            if own == "search" and own_part not in inner:
                yield rel, "(folder missing from SEARCH_ORDER)"
                continue
            for included, header in file_includes(path):
                if included not in rank:
                    continue
                if rank[included] > rank[own]:
                    yield rel, header
                elif own_part and included == "search":
                    part = search_part(header.split("/"))
                    if part not in inner:
                        yield rel, header + " (folder missing from SEARCH_ORDER)"
                    elif inner[part] > inner[own_part]:
                        yield rel, header


def barrier_includes(root):
    """Yields (file, header) for each include of a forbidden folder by a
    folder of BARRIER_FREE."""
    src = os.path.join(root, "src")
    for own, forbidden in sorted(BARRIER_FREE.items()):
        folder = os.path.join(src, own)
        for name in sorted(os.listdir(folder)):
            if not name.endswith((".h", ".cpp")):
                continue
            for included, header in file_includes(os.path.join(folder, name)):
                if included in forbidden:
                    yield own + "/" + name, header


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    found = list(upward_includes(root))
    if "--count" in sys.argv[1:]:
        print(len(found))
        return 0
    bad = [k for k in found if k not in EXCEPTIONS and k not in PENDING]
    quiet = "--quiet" in sys.argv[1:]
    for f, h in found:
        mark = ("allowed" if (f, h) in EXCEPTIONS else
                "pending" if (f, h) in PENDING else "UPWARD ")
        if not quiet or mark == "UPWARD ":
            print(f"{mark} src/{f} includes {h}")
    stale = [k for k in list(EXCEPTIONS) + list(PENDING) if k not in found]
    for f, h in stale:
        print(f"stale entry: src/{f} no longer includes {h}: remove it from "
              "tools/check_layers.py")
    barrier = list(barrier_includes(root))
    for f, h in barrier:
        print(f"BARRIER src/{f} includes {h}: this folder includes nothing "
              "of the barrier")
    pending = sum(1 for k in found if k in PENDING)
    print(f"layering: {len(found)} upward includes, {pending} pending, "
          f"{len(bad)} not allowed, {len(stale)} stale entries, "
          f"{len(barrier)} barrier includes")
    return 1 if bad or stale or barrier else 0


if __name__ == "__main__":
    sys.exit(main())
