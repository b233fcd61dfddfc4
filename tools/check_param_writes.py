#!/usr/bin/env python3
"""The library never writes the caller's parameters.

Parameters belong to the caller: an optimizer copies them once into a run of
its own (src/env/run_options.h) and changes only that copy.  This check reads
every source file of src/ outside src/env/ and reports

  * a call of a parameter setter: the exported ones (ZLVsetintparam,
    ZLVsetdblparam, ZLVsetstrparam, ZLVsetdefaults) or the general group's
    cores (param_set_int, param_set_dbl, param_set_str);
  * a use of an environment's current parameter records (env->general,
    env->mip, env->barrier, env->net, env->qp, for any expression ending in
    `env`): the code reads them through run_general, run_mip, run_barrier,
    run_net and run_qp, and changes a run's copy through RunScope;
  * a write to a reference copy (env->general_def, _min, _max and the like).

Deliberate exceptions are the files listed in ALLOWED with the reason: the
parameter groups' own code and the registration of callbacks, whose slots
live in the parameter records.  Comments and string literals are not read.

    python3 tools/check_param_writes.py [--quiet]

Exit status 0 when nothing is found, 1 otherwise (each finding printed as
file:line: what).
"""
import os
import re
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

# File (relative to src/) -> why it may touch the environment's records.
ALLOWED = {
    "mip/mip_param.cpp": "the mixed-integer parameter group itself",
    "barrier/barrier_param.cpp": "the barrier parameter group itself (and its ordering hook)",
    "qp/qp_param.cpp": "the quadratic parameter group itself",
    "network/net_param.cpp": "the network parameter group itself",
    "search/callbacks/cb_register.cpp": "ZLVset*callbackfunc of the search: the slots are in the record",
    "network/cb_answer.cpp": "the network callback's registration",
    "mip/mip_callback.cpp": "the generic MIP callback's registration",
}

SETTERS = re.compile(
    r"\b(ZLVsetintparam|ZLVsetdblparam|ZLVsetstrparam|ZLVsetdefaults|"
    r"param_set_int|param_set_dbl|param_set_str)\s*\(")
ENV_EXPR = r"(?:\b[A-Za-z_]\w*(?:\.|->))*\benv"
CURRENT = re.compile(ENV_EXPR + r"->(general|mip|barrier|net|qp)\b(?!_)")
# Of any environment, whatever its name (a problem's `general` is a flag, so
# `->general->` is always an environment's record), and a pointer to a
# record taken from any expression.
ANY_GENERAL = re.compile(r"\w(?:\.|->)general->")
RECORD_POINTER = re.compile(
    r"\b(GeneralParamBlock|MipParamBlock|BarrierParamBlock|NetParamBlock|QpParamBlock)\s*\*\s*"
    r"(?:const\s+)?\w+\s*=\s*[^;]*\w(?:\.|->)(general|mip|barrier|net|qp)\s*;")
REFERENCE_WRITE = re.compile(
    ENV_EXPR + r"->(general|mip|barrier|net|qp)_(def|min|max)->\w+(\[[^]]*\])?\s*"
    r"(=(?!=)|\+=|-=|\*=|/=|\+\+|--)")


def strip_comments_and_strings(text):
    """The text with comments and literals blanked, line breaks kept."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            out.append("\n" * text.count("\n", i, j))
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def findings_of(path, rel):
    with open(path, encoding="utf-8", errors="replace") as f:
        text = strip_comments_and_strings(f.read())
    found = []
    for lineno, line in enumerate(text.split("\n"), 1):
        for m in SETTERS.finditer(line):
            found.append((lineno, "calls the parameter setter " + m.group(1)))
        if rel in ALLOWED:
            continue
        hits = [m.group(0) for m in CURRENT.finditer(line)]
        if not hits:
            hits = [m.group(0) for m in ANY_GENERAL.finditer(line)]
            hits += [m.group(0) for m in RECORD_POINTER.finditer(line)]
        for hit in hits:
            found.append((lineno, "uses an environment's current parameters (%s)" % hit))
        for m in REFERENCE_WRITE.finditer(line):
            found.append((lineno, "writes a reference copy of the parameters"))
    return found


def main(argv):
    quiet = "--quiet" in argv
    src = os.path.join(ROOT, "src")
    total, files = 0, 0
    for dirpath, _, names in sorted(os.walk(src)):
        for name in sorted(names):
            if not name.endswith((".cpp", ".h", ".c")):
                continue
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, src).replace(os.sep, "/")
            if rel.startswith("env/"):
                continue
            files += 1
            for lineno, what in findings_of(path, rel):
                print("src/%s:%d: %s" % (rel, lineno, what))
                total += 1
    stale = [rel for rel in ALLOWED if not os.path.exists(os.path.join(src, rel))]
    for rel in stale:
        print("tools/check_param_writes.py: allowed file src/%s does not exist" % rel)
    if not quiet or total or stale:
        print("parameters: %d files read, %d findings, %d allowed files"
              % (files, total, len(ALLOWED)))
    return 1 if total or stale else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
