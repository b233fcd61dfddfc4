#!/usr/bin/env python3
"""Checks that no source includes a header of a subsystem built after its own.

Each folder of src/ is one subsystem; a subsystem may include headers of the
ones built before it (and of itself), never of one built later.  The few
includes that must go upward anyway are listed in EXCEPTIONS, each with its
reason.  Prints every upward include; exits 1 when one is not sanctioned.

  tools/check_layers.py            check the tree (from the source root)
  tools/check_layers.py --count    print only the number of upward includes
"""
import os
import re
import sys

# Order of building: a folder may include from folders listed before it.
# drive/ comes last: the entry points that run several subsystems, and the
# wiring that registers every subsystem in the tables of the ones below it.
ORDER = ["env", "problem", "factor", "simplex", "files", "presolve", "mip",
         "search", "cuts", "barrier", "network", "analysis", "drive"]

# (including file, included header): why this include must go upward.
EXCEPTIONS = {
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/([^"]+)"')


def upward_includes(root):
    """Yields (file, header) for each include of a later subsystem."""
    rank = {name: i for i, name in enumerate(ORDER)}
    src = os.path.join(root, "src")
    for folder, _, files in sorted(os.walk(src)):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, src)
            own = rel.split(os.sep)[0]
            if own not in rank:
                yield rel, "(folder missing from ORDER)"
                continue
            with open(path, encoding="utf-8") as f:
                for line in f:
                    m = INCLUDE.match(line)
                    if not m or m.group(1) not in rank:
                        continue
                    if rank[m.group(1)] > rank[own]:
                        yield rel, m.group(1) + "/" + m.group(2)


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    found = list(upward_includes(root))
    if "--count" in sys.argv[1:]:
        print(len(found))
        return 0
    bad = [(f, h) for f, h in found if (f, h) not in EXCEPTIONS]
    for f, h in found:
        mark = "allowed" if (f, h) in EXCEPTIONS else "UPWARD "
        print(f"{mark} src/{f} includes {h}")
    stale = [k for k in EXCEPTIONS if k not in found]
    for f, h in stale:
        print(f"stale exception: src/{f} no longer includes {h}")
    print(f"layering: {len(found)} upward includes, {len(bad)} not allowed, "
          f"{len(stale)} stale exceptions")
    return 1 if bad or stale else 0


if __name__ == "__main__":
    sys.exit(main())
