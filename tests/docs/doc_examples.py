#!/usr/bin/env python3
"""Builds and runs the example programs of a Markdown page.

A program is a ```c block right after a line "<!-- compiled example -->".
Each is compiled against the library (warnings as errors) and run in a
scratch folder; it must exit with 0 and, when the next fenced block of the
page is a ```text block, print exactly that text.

    doc_examples.py PAGE WORK_DIR CC INCLUDE_DIR LIBRARY [EXTRA_FLAG ...]
"""
import os
import re
import shutil
import subprocess
import sys

MARK = "<!-- compiled example -->"
BLOCK = re.compile(r"^```(\w*)\n(.*?)^```\n", re.S | re.M)


def examples(page):
    """(line, source, expected output or None) of each marked program."""
    text = open(page, encoding="utf-8").read()
    blocks = list(BLOCK.finditer(text))
    found = []
    for k, block in enumerate(blocks):
        before = text[:block.start()].rstrip("\n")
        if block.group(1) != "c" or not before.endswith(MARK):
            continue
        expected = None
        if k + 1 < len(blocks) and blocks[k + 1].group(1) == "text":
            expected = blocks[k + 1].group(2)
        found.append((text.count("\n", 0, block.start()) + 2, block.group(2), expected))
    return found


def main(page, work, cc, include, library, *extra):
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    libdir = os.path.dirname(os.path.abspath(library))
    found = examples(page)
    if not found:
        print("%s: no example marked %s" % (page, MARK))
        return 1
    failed = 0
    for number, (line, source, expected) in enumerate(found, 1):
        where = "%s:%d" % (os.path.basename(page), line)
        folder = os.path.join(work, "example%d" % number)
        os.makedirs(folder)
        src = os.path.join(folder, "example.c")
        with open(src, "w", encoding="utf-8") as f:
            f.write(source)
        program = os.path.join(folder, "example")
        build = subprocess.run([cc, "-std=c11", "-Wall", "-Wextra", "-Werror", *extra,
                                "-I" + include, src, library, "-Wl,-rpath," + libdir,
                                "-o", program], capture_output=True, text=True)
        if build.returncode != 0:
            print("%s: does not compile:\n%s" % (where, build.stderr))
            failed += 1
            continue
        run = subprocess.run([program], cwd=folder, capture_output=True, text=True, timeout=120)
        if run.returncode != 0:
            print("%s: exit %d\n%s%s" % (where, run.returncode, run.stdout, run.stderr))
            failed += 1
        elif expected is not None and run.stdout != expected:
            print("%s: printed\n%s\nthe page shows\n%s" % (where, run.stdout, expected))
            failed += 1
        else:
            print("%s: ok" % where)
    return 1 if failed else 0


if __name__ == "__main__":
    if len(sys.argv) < 6:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
