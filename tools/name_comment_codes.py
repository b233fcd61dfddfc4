#!/usr/bin/env python3
"""Rewrites the bare codes of comments as the constants they stand for.

Takes every bare code that tools/check_comment_codes.py finds and decides
from its context which constant it means; 1001, for one, is both
ZLV_ERR_NO_MEMORY and ZLV_PARAM_ADVANCED_START.  A number counts as

  - a parameter when the word before it (or before the list it stands in)
    is "parameter" or "param", or when it opens the comment of a declaration
    line ("int32_t crash;  // 1007") and is not a status there;
  - a status when its list of alternatives holds 0 or a number that is only
    a status ("0, 1001 or 1012"), or when the word before the list says so
    ("returns 1001", "error 1100", "1004 for a null array" after "gives");
  - the one constant of its value otherwise, when it has only one.

A status is a ZLV_ERR_ constant of include/zolva.h or, for the internal
statuses of the 2000s, the library's own constant (kStatusNumericalTrouble,
...).  A number of both kinds whose context says neither is taken for the
status (comments name parameters far less often, and then say so) and
listed, to be checked by hand.  A comment line that grows past the column
limit passes its last words on to the next line of the comment; a comment
after code that grows too long is listed, to be moved above its line by
hand.  Running it again changes nothing more.

  tools/name_comment_codes.py             rewrite the tree (from the source root)
  tools/name_comment_codes.py --dry-run   print the decisions, change nothing
  tools/name_comment_codes.py FILE...     only these files
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_comment_codes as check  # noqa: E402

COLUMN_LIMIT = 100

PARAM_WORDS = {"parameter", "parameters", "param", "params"}
STATUS_WORDS = {
    "return", "returns", "returned", "error", "errors", "code", "codes", "status",
    "statuses", "answer", "answers", "answered", "gives", "give", "giving", "is",
    "becomes", "prints", "printed", "print", "reports", "reported", "report",
    "writes", "writing", "raises", "raise", "signals", "else", "otherwise", "fails",
    "failure", "failures", "with", "than", "into", "as", "sets", "set", "ends",
    "stop", "stops", "turns", "refuses", "refused", "get", "gets", "not",
}
ITEM = r"(?:-?\d+|ZLV_\w+|k[A-Z]\w*)"
NOTE = r"(?:\s*\([^()]*\)|\s+\"[^\"]*\")?"
SEPARATOR = r"\s*(?:,\s*or|,\s*and|,|;|/|\bor\b|\band\b|\bto\b|-)\s*"
LIST_BEFORE = re.compile(r"(?:" + ITEM + NOTE + SEPARATOR + r")+$")
LIST_AFTER = re.compile(r"^(?:" + NOTE + SEPARATOR + ITEM + r")+")
WORD = re.compile(r"([A-Za-z][\w'-]*)\W*$")


def kinds(value, codes):
    """The status and parameter constants of a value (either may be None)."""
    status = param = internal = None
    for name in codes[value]:
        if name.startswith("ZLV_PARAM_"):
            param = name
        elif name.startswith("ZLV_"):
            status = name
        else:
            internal = name
    return status or internal, param


def flat(text, start, end):
    """The comment's text with line breaks and comment markers blanked, so
    that a sentence reads on across lines; offsets stay put."""
    body = text[start:end]
    body = re.sub(r"\n[ \t]*(//+|\*(?!/))?", lambda m: " " * len(m.group(0)), body)
    return body.replace("/*", "  ").replace("*/", "  ")


def list_items(body, a, b):
    """The numbers of the list of alternatives that the number at a..b
    stands in, and the word before the list."""
    before = LIST_BEFORE.search(body[:a])
    after = LIST_AFTER.match(body[b:])
    first = before.start() if before else a
    last = b + (after.end() if after else 0)
    items = re.findall(r"(?<![\w.])-?\d+(?![\w.])", body[first:last])
    word = WORD.search(body[:first])
    return [i.lstrip("-") for i in items], word.group(1).lower() if word else ""


def declaration_comment(text, start, body, a):
    """The comment trails a declaration and the number opens it."""
    line_start = text.rfind("\n", 0, start) + 1
    code = text[line_start:start].strip()
    opening = re.match(r"^(//+|/\*+)\s*(\w+\s)?$", body[:a])
    return bool(opening) and code.endswith(";") and not code.startswith("return")


def same_word(a, b):
    """Words of one stem: "perturbation" and "perturb"."""
    n = min(len(a), len(b))
    return a == b or (n >= 4 and a[:n] == b[:n])


def names_nearby(name, body, a):
    """The words of a parameter's name end just before the number (or just
    before its opening parenthesis): "perturbation at start (1027)"."""
    words = name[len("ZLV_PARAM_"):].lower().split("_")
    before = re.sub(r"[^a-z0-9]+", " ", body[max(0, a - 80):a].lower()).split()
    tail = before[-len(words):]
    return len(tail) == len(words) and all(same_word(x, y) for x, y in zip(tail, words))


def decide(text, start, end, offset, value, codes):
    """(constant, how) for the number at offset: the constant it stands
    for and what told it."""
    status, param = kinds(value, codes)
    body = flat(text, start, end)
    a, b = offset - start, offset - start + len(value)
    items, word = list_items(body, a, b)
    others = [i for i in items if i != value]
    status_only = [i for i in others if i in codes and kinds(i, codes)[1] is None]
    param_only = [i for i in others if i in codes and kinds(i, codes)[0] is None]
    if not (status and param):
        return status or param, "only"
    if word in PARAM_WORDS or names_nearby(param, body, a):
        return param, "named"
    if declaration_comment(text, start, body, a):
        return param, "field"
    if re.fullmatch(r"\s*(//+|/\*+)?\s*" + value + r"\s*(\*/)?\s*", body):
        return param, "label"  # a comment that is the number alone labels a slot
    if "0" in others or status_only or word in STATUS_WORDS:
        return status, "list"
    if param_only:
        return param, "list"
    if re.match(r"\s*(\(|[a-z]|/|$)", body[b:]):
        return status, "described"
    return status, "default"


def in_block_comment(lines, index):
    """The line continues a /* comment opened on an earlier line."""
    for line in reversed(lines[:index]):
        opening, closing = line.rfind("/*"), line.rfind("*/")
        if opening >= 0 or closing >= 0:
            return opening > closing
    return False


def comment_prefix(lines, index):
    """The prefix of the lines that continue the comment line at index, or
    None when the line is no whole comment line (code before its comment,
    or code after it)."""
    line = lines[index]
    m = re.match(r"^(\s*)(//+ ?|/\* ?|\* ?)?", line)
    indent, marker = m.group(1), m.group(2) or ""
    if "*/" in line and not line.rstrip().endswith("*/"):
        return None
    if marker.startswith("//"):
        return indent + "// "
    if marker.startswith("/*"):
        nxt = lines[index + 1] if index + 1 < len(lines) else ""
        return indent + (" * " if nxt.startswith(indent + " * ") else "   ")
    if marker.startswith("*") and in_block_comment(lines, index):
        return indent + "* "
    if in_block_comment(lines, index):
        return indent
    return None


def wrap(lines, index, changed):
    """Passes the last words of an over-long comment line on to the next line
    of the same comment, or to a new line; the changed lines it touches are
    added to changed.  Returns False for a long line it cannot wrap."""
    line = lines[index]
    if len(line) <= COLUMN_LIMIT:
        return True
    prefix = comment_prefix(lines, index)
    if prefix is None:
        return False
    closing = line.rstrip().endswith("*/")
    body = line.rstrip()[:-2].rstrip() if closing else line.rstrip()
    lead = len(re.match(r"^\s*(//+ ?|/\* ?|\* ?)?", body).group(0))
    words = re.findall(r"\S+\s*", body[lead:])
    keep = len(words)
    while keep > 1 and lead + len("".join(words[:keep]).rstrip()) + 3 * closing > COLUMN_LIMIT:
        keep -= 1
    if keep == len(words) and not closing:
        return False  # a single long word: nothing to pass on
    moved = "".join(words[keep:]).rstrip()
    lines[index] = body[:lead] + "".join(words[:keep]).rstrip()
    if not moved:
        lines[index] += " */"
        return True
    nxt = lines[index + 1] if index + 1 < len(lines) else None
    rest = nxt[len(prefix):] if nxt is not None and nxt.startswith(prefix) else None
    joins = (not closing and rest is not None and rest.strip() not in ("", "*/")
             and not rest.startswith(" ") and not re.match(r"[-*]\s|\d+[.)]\s", rest))
    if joins:
        gap = "  " if moved.endswith(".") and rest[:1].isupper() else " "
        lines[index + 1] = prefix + moved + gap + rest
    else:
        lines.insert(index + 1, prefix + moved + (" */" if closing else ""))
        changed[:] = [c + 1 if c > index else c for c in changed]
    if index + 1 not in changed:
        changed.append(index + 1)
    return True


def apply(text, edits):
    """The text with the edits made and the comment lines they lengthened
    wrapped, and the numbers of the long lines left (comments after code)."""
    for offset, value, name in sorted(edits, reverse=True):
        text = text[:offset] + name + text[offset + len(value):]
    lines = text.split("\n")
    starts, pos = [], 0
    for line in lines:
        starts.append(pos)
        pos += len(line) + 1
    changed, shift = set(), 0
    for offset, value, name in sorted(edits):
        changed.add(max(i for i, s in enumerate(starts) if s <= offset + shift))
        shift += len(name) - len(value)
    changed, long_lines = sorted(changed), []
    i = 0
    while i < len(changed):
        if not wrap(lines, changed[i], changed):
            long_lines.append(changed[i] + 1)
        changed.sort()
        i += 1
    return "\n".join(lines), long_lines


def as_ranges(text, edits):
    """A range of two codes, 1801-1803, reads "from to until":
    ZLV_ERR_TEMP_FILE_OPEN to ZLV_ERR_TEMP_FILE_WRITE."""
    starts = {offset for offset, _, _ in edits}
    out = []
    for offset, value, name in edits:
        if text[offset - 1:offset] == "-" and offset - 5 in starts:
            out.append((offset - 1, "-" + value, " to " + name))
        else:
            out.append((offset, value, name))
    return out


def rewrite(root, path, codes, dry_run):
    """Names the bare codes of one file; returns its decisions and the lines
    to check or edit by hand, as printable lines."""
    text = check.read(root, path)
    edits, decided, to_check = [], [], []
    spans = list(check.comments(text))
    for offset, value in check.bare_codes(root, path, codes, text):
        start, end = next((s, e) for s, e in spans if s <= offset < e)
        name, how = decide(text, start, end, offset, value, codes)
        line = text.count("\n", 0, offset) + 1
        a, b = check.line_of(text, offset)
        edits.append((offset, value, name))
        decided.append(f"{path}:{line}: {value} -> {name} [{how}]: {text[a:b].strip()}")
        if how == "default":
            to_check.append(f"{path}:{line}: check {value} -> {name}: {text[a:b].strip()}")
    edits = as_ranges(text, edits)
    if edits and not dry_run:
        text, long_lines = apply(text, edits)
        with open(os.path.join(root, path), "w", encoding="utf-8") as f:
            f.write(text)
        to_check += [f"{path}:{n}: comment after code longer than {COLUMN_LIMIT} columns"
                     for n in long_lines]
    return decided, to_check


def main():
    root = os.getcwd()
    paths = [a for a in sys.argv[1:] if not a.startswith("--")]
    dry_run = "--dry-run" in sys.argv[1:]
    codes = check.load_codes(root)
    named, left = 0, 0
    for path in paths or check.source_files(root):
        decided, to_check = rewrite(root, path, codes, dry_run)
        for line in decided if dry_run else to_check:
            print(line)
        named += len(decided)
        left += len(to_check)
    verb = "would name" if dry_run else "named"
    print(f"name_comment_codes: {verb} {named} codes; {left} lines to check or edit by hand")
    return 0


if __name__ == "__main__":
    sys.exit(main())
