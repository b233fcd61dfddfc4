#!/usr/bin/env python3
"""Checks that no object of the library calls into a subsystem built later.

The include check (check_layers.py) sees headers only; a routine declared
by hand below its owner, or a weak stand-in that a later subsystem's real
routine replaces, shows at link level.  This script reads the symbol tables
of the library's objects in a build folder (nm, one run): each undefined
symbol of an object of subsystem k that an object of a later subsystem
defines is an upward call.  Where a symbol has a strong definition, that
one counts (the linker picks it over weak stand-ins); otherwise the
earliest weak one does.  The order of building is that of check_layers.py.

Upward calls that must stay are listed in EXCEPTIONS by calling file and
called subsystem, each with its reason.  Prints every upward call; exits 1
when one is not listed, or when a listed one is gone (so the list stays
true), 2 when the folder holds no objects of the library.

  tools/check_links.py BUILD            check the objects under BUILD
  tools/check_links.py BUILD --quiet    print only what fails and the summary
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_layers import ORDER  # noqa: E402

SRC = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "src")

_READERS = ("the model files carry MIP sections (column types, SOS "
            "sets, user cuts and lazy constraints, priority orders, MIP "
            "starts); the readers build the MIP model's records with its "
            "helpers and install what they read through the public entries of "
            "the MIP model, all or nothing; a table of routines in "
            "the files would only repeat that API, whose stand-ins already "
            "answer until the MIP model is built")
_WRITERS = ("the writers read the flat views (SosView, CutRows) and "
            "the SOS section writer that the MIP model defines, as "
            "its header is sanctioned in check_layers.py")

# (calling file, called subsystem): why the call must go upward.
EXCEPTIONS = {
    **{(f, s): _READERS for f, s in (
        ("files/file_api.cpp", "mip"),
        ("files/lp_read.cpp", "mip"),
        ("files/lp_read_terms.cpp", "mip"),
        ("files/mps_sos.cpp", "mip"),
        ("files/sav_read.cpp", "mip"))},
    **{(f, s): _WRITERS for f, s in (
        ("files/lp_write.cpp", "mip"),
        ("files/lp_write_rows.cpp", "mip"),
        ("files/mps_write.cpp", "mip"),
        ("files/sav_write.cpp", "mip"),
        ("files/write_check.cpp", "mip"),
        ("files/write_check_codes.cpp", "mip"))},
}

STRONG = set("TDBRGS") | {"u"}       # defined, not weak
WEAK = set("VW")                     # weak definitions
UNDEFINED = set("Uvw")


def library_objects(build):
    """Yields (path, source file relative to src/) of the library's objects."""
    for folder, _, files in sorted(os.walk(build)):
        parts = folder.split(os.sep)
        if "src" not in parts:
            continue
        at = len(parts) - 1 - parts[::-1].index("src")
        if at + 1 >= len(parts) or parts[at + 1] not in ORDER:
            continue
        for name in sorted(files):
            if name.endswith((".cpp.o", ".c.o")):
                rel = "/".join(parts[at + 1:] + [name[:-2]])
                # An object whose source has gone is left over from an
                # older tree: the library no longer links it.
                if os.path.exists(os.path.join(SRC, rel)):
                    yield os.path.join(folder, name), rel


def symbol_tables(objects):
    """(definitions, undefined): symbol -> [(file, strong)], file -> symbols."""
    files = dict(objects)
    defs, undef = {}, {}
    paths = list(files)
    for i in range(0, len(paths), 500):
        out = subprocess.run(["nm", "-P", "-A"] + paths[i:i + 500], check=True,
                             capture_output=True, text=True).stdout
        for line in out.splitlines():
            path, _, rest = line.rpartition(": ")
            fields = rest.split()
            if path not in files or len(fields) < 2:
                continue
            sym, kind = fields[0], fields[1]
            if kind in UNDEFINED:
                undef.setdefault(files[path], set()).add(sym)
            elif kind in STRONG or kind in WEAK:
                defs.setdefault(sym, []).append((files[path], kind in STRONG))
    return defs, undef


def upward_calls(objects):
    """Sorted (calling file, symbol, defining file) of each upward call."""
    rank = {name: i for i, name in enumerate(ORDER)}
    defs, undef = symbol_tables(objects)
    found = []
    for caller, syms in undef.items():
        own = rank[caller.split("/")[0]]
        for sym in syms:
            where = defs.get(sym)
            if not where:
                continue
            chosen = [f for f, strong in where if strong] or [f for f, _ in where]
            owner = min(chosen, key=lambda f: rank[f.split("/")[0]])
            if rank[owner.split("/")[0]] > own:
                found.append((caller, sym, owner))
    return sorted(found)


def demangled(symbols):
    out = subprocess.run(["c++filt"], input="\n".join(symbols), capture_output=True,
                         text=True).stdout.splitlines()
    return out if len(out) == len(symbols) else list(symbols)


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    if len(args) != 1:
        print("usage: tools/check_links.py BUILD [--quiet]", file=sys.stderr)
        return 2
    objects = list(library_objects(args[0]))
    if not objects:
        print(f"check_links: no objects of the library under {args[0]}", file=sys.stderr)
        return 2
    found = upward_calls(objects)
    names = demangled([sym for _, sym, _ in found])
    quiet = "--quiet" in sys.argv[1:]
    bad = set()
    for (caller, _, owner), name in zip(found, names):
        key = (caller, owner.split("/")[0])
        mark = "allowed" if key in EXCEPTIONS else "UPWARD "
        if mark == "UPWARD ":
            bad.add(key)
        if not quiet or mark == "UPWARD ":
            print(f"{mark} src/{caller} calls {name} (src/{owner})")
    present = {(caller, owner.split("/")[0]) for caller, _, owner in found}
    stale = sorted(k for k in EXCEPTIONS if k not in present)
    for caller, sub in stale:
        print(f"stale entry: src/{caller} no longer calls into {sub}: remove it from "
              "tools/check_links.py")
    print(f"links: {len(objects)} objects, {len(found)} upward calls from "
          f"{len(present)} (file, subsystem) pairs, {len(bad)} not allowed, "
          f"{len(stale)} stale entries")
    return 1 if bad or stale else 0


if __name__ == "__main__":
    sys.exit(main())
