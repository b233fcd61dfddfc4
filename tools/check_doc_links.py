#!/usr/bin/env python3
"""Checks the relative links of README.md and docs/*.md.

Every link [text](target) whose target is not an address (http:, https:,
mailto:) must name a file or folder of the tree, relative to the page that
holds it; a "#anchor" (alone, or after a Markdown page) must name a heading
of that page, by the anchor a Markdown renderer gives the heading (lower
case, punctuation dropped, spaces made hyphens, "-1", "-2", ... after a
repeated heading).  Links inside fenced code blocks and inline code are not
links and are skipped.

    python3 tools/check_doc_links.py [--quiet] [FILE.md ...]

Exit status 1, listing every broken link as FILE:LINE, when a link does not
resolve.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)")
FENCE = re.compile(r"^\s*(```|~~~)")
INLINE_CODE = re.compile(r"`[^`]*`")


def pages(args):
    if args:
        return [os.path.abspath(a) for a in args]
    found = [os.path.join(ROOT, "README.md")]
    docs = os.path.join(ROOT, "docs")
    if os.path.isdir(docs):
        found += sorted(os.path.join(docs, f) for f in os.listdir(docs) if f.endswith(".md"))
    return found


def prose_lines(path):
    """(line number, text) of the lines outside fenced code blocks."""
    fenced = False
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if FENCE.match(line):
                fenced = not fenced
                continue
            if not fenced:
                yield number, line


def slug(heading):
    text = INLINE_CODE.sub(lambda m: m.group(0)[1:-1], heading.strip()).lower()
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def anchors(path, cache={}):
    if path not in cache:
        seen = {}
        names = set()
        for _, line in prose_lines(path):
            m = re.match(r"^#{1,6}\s+(.*?)\s*#*\s*$", line)
            if not m:
                continue
            base = slug(m.group(1))
            count = seen.get(base, 0)
            seen[base] = count + 1
            names.add(base if count == 0 else "%s-%d" % (base, count))
        cache[path] = names
    return cache[path]


def broken_links(path):
    for number, line in prose_lines(path):
        for target in LINK.findall(INLINE_CODE.sub("", line)):
            if re.match(r"^[a-z][a-z0-9+.-]*:", target):
                continue
            file_part, _, anchor = target.partition("#")
            dest = path if not file_part else os.path.normpath(
                os.path.join(os.path.dirname(path), file_part))
            if not os.path.exists(dest):
                yield number, target, "no such file"
            elif anchor and dest.endswith(".md") and anchor not in anchors(dest):
                yield number, target, "no such heading"


def main(argv):
    quiet = "--quiet" in argv
    files = [a for a in argv if a != "--quiet"]
    bad = 0
    checked = 0
    for path in pages(files):
        checked += 1
        for number, target, why in broken_links(path):
            bad += 1
            print("%s:%d: %s (%s)" % (os.path.relpath(path, ROOT), number, target, why))
    if bad:
        print("check_doc_links: %d broken link(s)" % bad)
        return 1
    if not quiet:
        print("check_doc_links: the links of %d page(s) resolve" % checked)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
