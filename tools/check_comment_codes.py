#!/usr/bin/env python3
"""Checks that comments name error codes and parameters by their constants.

The code says ZLV_ERR_NO_MEMORY and ZLV_PARAM_ADVANCED_START; a comment that
says "1001" leaves the reader to guess which of the two it means.  A bare
code is a four-digit number in a comment that include/zolva.h defines as the
value of a ZLV_ constant, or that one of the library's internal statuses
(INTERNAL_HEADERS) holds, with no constant of that value named beside it.
Some numbers are both (2003 is kStatusNumericalTrouble and
ZLV_PARAM_CLIQUE_CUTS).  Numbers are not codes when they are

  - part of a longer token (1e1001, 10010, 1001.5, ZLV_PARAM_MIP_SPARE_2023),
  - inside a quotation in the comment (a message quoted as printed),
  - the number range of a heading, "Tree files (3401-3414)", or the number
    space of a parameter group, "numbers 3001-3021",
  - next to a constant of the same value, "ZLV_ERR_NO_MEMORY (1001)",
  - in ALLOW, the few places where such a number counts or sizes something.

Scans include/, src/, java/native/, examples/ and tests/ (C and C++ files).
Prints each bare code with its file, line and comment; exits 1 when there is
one.  tools/name_comment_codes.py rewrites most of them.

  tools/check_comment_codes.py            check the tree (from the source root)
  tools/check_comment_codes.py --quiet    print only what fails and the summary
  tools/check_comment_codes.py --count    print only the number of bare codes
"""
import os
import re
import sys

ROOTS = ["include", "src", "java/native", "examples", "tests"]
EXTENSIONS = (".h", ".hpp", ".c", ".cc", ".cpp")
HEADER = "include/zolva.h"

# Internal statuses that share their numbers with public parameters; their
# headers are read for `constexpr int kName = value;`.
INTERNAL_HEADERS = ["src/env/error.h", "src/files/bas.h", "src/problem/start.h",
                    "src/simplex/common/crash.h"]

# (file, pattern): a number inside a match of the pattern, in a comment of
# the file, counts or sizes something and is not a code.
ALLOW = [
    (HEADER, r"at most 1023 characters"),             # message length
    ("tests/files/sav_test.cpp", r"line of 1200 characters"),
    ("tests/simplex/strong_branch_test.cpp", r"\b1200 (more )?(rows|columns)"),
    ("tests/ipm_solve/qp_solve_test.cpp", r"x1 = 1020"),    # rows of a model
    ("tests/ipm_solve/verdict_test.cpp", r"x1 = 1003"),
    ("tests/ipm_solve/fixed_columns_test.cpp", r"1/1650"),
    ("tests/simplex/push_loops_test.cpp", r"x1 = 2000"),
    ("src/env/hashtab.h", r"1023 \* 7\^k"),                # bucket counts
    ("src/env/hashtab.cpp", r"1023 \* 7\^k"),
    ("src/search/tree/pack.h", r"r <= 1023"),             # a range of values
    ("tests/simplex/scaling_test.cpp", r"7 / 1024"),       # a power of two
    # The numbering of the general parameters, gaps included.
    ("src/env/param_general.cpp", r"from 1001 to 1069; 1040, 1042 and 1053 are not"),
]

DEFINE = re.compile(r"#define\s+(ZLV_\w+)\s+(\d{4})\b")
INTERNAL = re.compile(r"constexpr\s+int\s+(k\w+)\s*=\s*(\d{4})\s*;")
NUMBER = re.compile(r"(?<![\w.])\d{4}(?![\w]|\.\d)")
NAME = re.compile(r"\b(?:ZLV_\w+|k[A-Z]\w*)")
LIST = r"\d{4}(?:-\d{4})?(?:(?:, | and )\d{4}(?:-\d{4})?)*"
HEADING = re.compile(r"^[A-Z][\w ,:'-]*\((" + LIST + r")\)\.?$")
NUMBER_SPACE = re.compile(r"\bnumbers (" + LIST + r")(?:,? \((" + LIST + r") are not\b)?")
QUOTE = re.compile(r'"[^"\n]*"')


def read(root, path):
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        return f.read()


def load_codes(root):
    """Value -> names: the ZLV_ constants of four digits in zolva.h and the
    internal statuses of INTERNAL_HEADERS."""
    codes = {}
    for name, value in DEFINE.findall(read(root, HEADER)):
        codes.setdefault(value, []).append(name)
    for path in INTERNAL_HEADERS:
        for name, value in INTERNAL.findall(read(root, path)):
            codes.setdefault(value, []).append(name)
    return codes


START = re.compile(r"//|/\*|[\"']")


def comments(text):
    """(start, end) of every comment of a C or C++ text, skipping string,
    character and raw string literals."""
    i, n = 0, len(text)
    while True:
        m = START.search(text, i)
        if not m:
            return
        i, token = m.start(), m.group(0)
        if token == "//":
            j = text.find("\n", i)
            j = n if j < 0 else j
            yield i, j
        elif token == "/*":
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            yield i, j
        elif token == '"' and text[i - 1:i] == "R":
            k = text.find("(", i)
            close = ")" + text[i + 1:k] + '"'
            j = text.find(close, k)
            j = n if j < 0 else j + len(close)
        elif token == "'" and text[i - 1:i].isalnum():
            j = i + 1  # a digit separator, 1'000
        else:
            j = i + 1
            while j < n and text[j] != token and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j += 1
        i = j


def spans(pattern, line, group=0):
    return [m.span(group) for m in pattern.finditer(line)]


def inside(pos, ranges):
    return any(a <= pos < b for a, b in ranges)


def line_of(text, pos):
    """(start, end) of the line holding pos."""
    a = text.rfind("\n", 0, pos) + 1
    b = text.find("\n", pos)
    return a, len(text) if b < 0 else b


def comment_line(line):
    """The words of a comment line without its markers."""
    s = line.strip()
    s = re.sub(r"^(//+|/\*+|\*+(?!/))\s*", "", s)
    return re.sub(r"\s*\*+/$", "", s).strip()


def accompanied(value, line, codes):
    """A constant of this value is named on the same line."""
    return any(m.group(0) in codes[value] for m in NAME.finditer(line))


def exempt(path, value, line, col, codes):
    """Why the number at column col of the line is no bare code, or None."""
    if inside(col, spans(QUOTE, line)):
        return "quoted"
    if accompanied(value, line, codes):
        return "named"
    if HEADING.match(comment_line(line)) and "(" in line[:col]:
        return "heading"
    for m in NUMBER_SPACE.finditer(line):
        if m.start() <= col < m.end():
            return "number space"
    for where, pattern in ALLOW:
        if where == path and inside(col, spans(re.compile(pattern), line)):
            return "allowed"
    return None


def bare_codes(root, path, codes, text=None):
    """(offset, value) of every bare code in the comments of one file."""
    text = read(root, path) if text is None else text
    found = []
    for start, end in comments(text):
        for m in NUMBER.finditer(text, start, end):
            value = m.group(0)
            if value not in codes:
                continue
            a, b = line_of(text, m.start())
            if exempt(path, value, text[a:b], m.start() - a, codes) is None:
                found.append((m.start(), value))
    return found


def source_files(root):
    for top in ROOTS:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(EXTENSIONS):
                    yield os.path.relpath(os.path.join(folder, name), root)


def main():
    root = os.getcwd()
    quiet = "--quiet" in sys.argv[1:]
    count_only = "--count" in sys.argv[1:]
    codes = load_codes(root)
    total, files = 0, 0
    for path in source_files(root):
        text = read(root, path)
        found = bare_codes(root, path, codes, text)
        total += len(found)
        files += 1 if found else 0
        if count_only:
            continue
        for offset, value in found:
            a, b = line_of(text, offset)
            number = text.count("\n", 0, offset) + 1
            print(f"{path}:{number}: bare {value}: {text[a:b].strip()}")
    if count_only:
        print(total)
    elif total:
        print(f"check_comment_codes: {total} bare codes in comments of {files} files; "
              "name them by their constants (tools/name_comment_codes.py rewrites most)")
    elif not quiet:
        print("check_comment_codes: no bare codes in comments")
    return 1 if total else 0


if __name__ == "__main__":
    sys.exit(main())
