#!/usr/bin/env python3
"""Checks that no function defined in src/search/ or src/cuts/ takes more than
MAX_PARAMS parameters.

A long argument list is a record waiting to be named: the search hands its
routines the records they work on (the search state, the parameters of the
run, one thread's node work, the loop's record) rather than their fields one
by one.  Functions whose signature is fixed from outside (the exported C
API, whose declarations are in include/zolva.h) are not counted.  EXCEPTIONS
lists others that must keep a long list, each with its reason; PENDING the
long lists of today's tree still to be shortened (the list may only shrink).
Prints each function over the limit; exits 1 when one is in neither list, or
when a listed one is gone or back within the limit (so the lists stay true).

  tools/check_params.py            check the tree (from the source root)
  tools/check_params.py --quiet    print only what fails and the summary
  tools/check_params.py --top N    print the N longest lists and their counts
"""
import os
import re
import sys

FOLDERS = ["search", "cuts"]
MAX_PARAMS = 8

# (file relative to src/, function): why it keeps more than MAX_PARAMS.
EXCEPTIONS = {}

# (file relative to src/, function): what shortening it needs.  The list
# may only shrink.
PENDING = {}

KEYWORDS = {"if", "for", "while", "switch", "catch", "return", "sizeof",
            "alignof", "decltype", "static_assert", "defined", "noexcept"}
NAME = re.compile(r"([A-Za-z_][A-Za-z0-9_:~]*)\s*$")
AFTER = re.compile(r"\s*(const\s*)?(noexcept\s*)?(override\s*)?(->\s*[^{;]+)?\{")


def strip(text):
    """The text without comments, string and character literals (same
    length, so that offsets stay put)."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(c + " " * (j - i - 1) + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def split_params(inner):
    """The number of parameters in the text between a list's parentheses."""
    depth, count, seen = 0, 1, False
    for c in inner:
        if c in "(<[{":
            depth += 1
        elif c in ")>]}":
            depth -= 1
        elif c == "," and depth == 0:
            count += 1
        if not c.isspace():
            seen = True
    if not seen or inner.strip() == "void":
        return 0
    return count


def definitions(text):
    """Yields (name, parameter count, line) of each function definition."""
    i = 0
    while True:
        i = text.find("(", i)
        if i < 0:
            return
        m = NAME.search(text, 0, i)
        start = i
        i += 1
        if not m or m.group(1).split("::")[-1] in KEYWORDS:
            continue
        depth, j = 1, i
        while j < len(text) and depth:
            depth += {"(": 1, ")": -1}.get(text[j], 0)
            j += 1
        if not AFTER.match(text, j):
            continue
        # An expression such as "x = f(a) {" does not occur; a definition's
        # name follows a type, a qualifier or the start of a line.
        before = text[:m.start()].rstrip()
        if before and before[-1] in "=(,!?:+-/%|&^" and not before.endswith("::"):
            continue
        yield m.group(1), split_params(text[start + 1:j - 1]), text.count("\n", 0, start) + 1


def scan(root):
    src = os.path.join(root, "src")
    for folder in FOLDERS:
        for path, _, files in sorted(os.walk(os.path.join(src, folder))):
            for name in sorted(files):
                if not name.endswith((".cpp", ".h")):
                    continue
                full = os.path.join(path, name)
                with open(full, encoding="utf-8") as f:
                    text = strip(f.read())
                rel = os.path.relpath(full, src)
                for fn, count, line in definitions(text):
                    if fn.startswith("ZLV"):
                        continue
                    yield rel, fn, count, line


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    found = list(scan(root))
    args = sys.argv[1:]
    if "--top" in args:
        k = int(args[args.index("--top") + 1])
        for rel, fn, count, line in sorted(found, key=lambda r: -r[2])[:k]:
            print(f"{count:3d} src/{rel}:{line} {fn}")
        return 0
    over = [r for r in found if r[2] > MAX_PARAMS]
    quiet = "--quiet" in args
    bad = 0
    for rel, fn, count, line in over:
        key = (rel, fn)
        mark = ("allowed" if key in EXCEPTIONS else
                "pending" if key in PENDING else "LONG   ")
        bad += mark == "LONG   "
        if not quiet or mark == "LONG   ":
            print(f"{mark} src/{rel}:{line} {fn} takes {count}")
    keys = {(r[0], r[1]) for r in over}
    stale = [k for k in list(EXCEPTIONS) + list(PENDING) if k not in keys]
    for rel, fn in stale:
        print(f"stale entry: src/{rel} {fn} is gone or within {MAX_PARAMS} "
              "parameters: remove it from tools/check_params.py")
    longest = max((r[2] for r in found), default=0)
    pending = sum(1 for r in over if (r[0], r[1]) in PENDING)
    print(f"parameters: {len(found)} functions, longest list {longest}, "
          f"{len(over)} over {MAX_PARAMS}, {pending} pending, {bad} not allowed, "
          f"{len(stale)} stale entries")
    return 1 if bad or stale else 0


if __name__ == "__main__":
    sys.exit(main())
