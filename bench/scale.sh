#!/usr/bin/env bash
# Times presolve on LPs of growing size whose rows are dense, to show that
# its work grows with the nonzeros: three rows over n columns in [0, 5] (a
# '>=' row over every column, one over every second, one of -1 entries over
# every third; the family of tests/presolve/activity_sums_test.cpp), written
# by this script for each n, solved by zlvsolve (dual simplex, presolve on)
# and by `clp` (its dual simplex, presolve on; Debian coinor-clp, installed
# with apt-get when missing), each a whole process.  One table row per n:
# the columns and nonzeros; for zlvsolve the presolve time it reports, its
# solve time (presolve included, reading not) and the whole process; for
# clp the presolve time it reports and the whole process.  For both
# presolve times the growth from the previous n over the growth of n (1 for
# a time in proportion to n, the ratio of the n's for one that grows with
# their square; shown from 0.05 s on), and at the end the slope of log time
# over log n between the smallest and the largest n whose presolve takes
# 0.1 s or more (1 linear, 2 quadratic).  `glpsol` has no presolve for its
# simplex and takes minutes from n = 3e5 on: it is left out.  A benchmark,
# not a test: nothing asserts on time (tests/presolve counts presolve's work
# on the same family instead).
#
#   bench/scale.sh [N ...]     (default: 10000 30000 100000 300000 1000000)
#
# Environment: BENCH_BUILD (build folder, default build-bench), PEER_TIMEOUT
# (seconds per run, default 600), NO_PEERS=1 (skip clp), BENCH_INSTALL=0
# (do not install a missing clp), BENCH_JOBS (parallel build jobs),
# BENCH_REPEAT (runs of each solver on each n, the least of each time
# counts; default 3), BENCH_CLOCK (wall or cpu: the clock of the
# whole-process seconds; default wall).  The presolve and solve times are
# those the solvers print, each by its own clock, in hundredths of a second
# (zlvsolve's, elapsed seconds).
set -uo pipefail
cd "$(dirname "$0")/.."

# shellcheck source=bench/setup.sh
. bench/setup.sh
bench_build scale.sh zlvsolve
have_clp=0
if [ "${NO_PEERS:-0}" = 1 ]; then
  echo "scale.sh: NO_PEERS=1, running without clp" >&2
else
  command -v clp >/dev/null || bench_install scale.sh coinor-clp
  if command -v clp >/dev/null; then have_clp=1; else
    echo "scale.sh: clp not installed (apt-get install coinor-clp): running without it" >&2
  fi
fi
solver="$build/examples/zlvsolve"
repeat="${BENCH_REPEAT:-3}"
clock="${BENCH_CLOCK:-wall}"
case "$clock" in wall | cpu) ;; *) echo "scale.sh: BENCH_CLOCK is wall or cpu" >&2; exit 1 ;; esac

sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10000 30000 100000 300000 1000000)
for n in "${sizes[@]}"; do
  if ! [[ "$n" =~ ^[1-9][0-9]*$ ]]; then
    echo "scale.sh: a size is a whole number of columns, 1 or more, not '$n'" >&2
    exit 2
  fi
done

# Writes the LP of n columns to file $2 (LP format, one term per line).
write_model() {
  awk -v n="$1" 'BEGIN {
    srand(1)
    for (j = 0; j < n; j++) {
      c[j] = 1 + int(9 * rand()); a[j] = 1 + int(20 * rand()); b[j] = 1 + int(20 * rand())
    }
    print "Minimize"; print " obj:"
    for (j = 0; j < n; j++) printf " + %d x%d\n", c[j], j
    print "Subject To"; print " c1:"
    for (j = 0; j < n; j++) printf " + %d x%d\n", a[j], j
    printf " >= %d\n c2:\n", n
    for (j = 0; j < n; j += 2) printf " + %d x%d\n", b[j], j
    printf " >= %d\n c3:\n", int(n / 3)
    for (j = 1; j < n; j += 3) printf " - x%d\n", j
    printf " >= %d\n", -n
    print "Bounds"
    for (j = 0; j < n; j++) printf " 0 <= x%d <= 5\n", j
    print "End" }' >"$2"
}

# Growth of time $2 over time $1 divided by that of n ($4 over $3); "-"
# when either time is missing or below 0.05 s (the solvers' reports have
# two decimals, and a busy machine moves the short ones).
growth() { awk -v a="$1" -v b="$2" -v m="$3" -v n="$4" 'BEGIN {
  if (a == "-" || b == "-" || a < 0.05 || b < 0.05 || m == "-") { print "-"; exit }
  printf "%.2f", (b / a) / (n / m) }'; }

# The lesser of two times, "-" for none.
least() { awk -v a="$1" -v b="$2" 'BEGIN {
  print (a == "-" || a == "") ? (b == "" ? "-" : b) : (b == "-" || b == "" || a + 0 <= b + 0) ? a : b }'; }

# Runs zlvsolve on $lp $repeat times; sets status and nnz, and pre, solve
# and sec to the least presolve, solve and whole-process times of the runs.
run_ours() {
  local runs=$repeat r out
  pre=-; solve=-; sec=-; status=; nnz=
  for ((r = 0; r < runs; r++)); do
    repeat=1 timed "$solver" -m 2 "$lp"
    if [ "$wall" = - ]; then status=timeout; return; fi
    out=$(cat "$tmp/out")
    status=$(sed -n 's/^Status *: \(.*\) ([0-9-]*)$/\1/p' <<<"$out")
    nnz=$(sed -n 's/^Model .*columns, \([0-9]*\) nonzeros.*/\1/p' <<<"$out")
    pre=$(least "$pre" "$(sed -n 's/^Presolve time = *\([0-9.]*\) sec.*/\1/p' <<<"$out" | tail -1)")
    solve=$(least "$solve" "$(sed -n 's/^Solve time *: \([0-9.]*\) s.*/\1/p' <<<"$out")")
    sec=$(least "$sec" "$(pick)")
  done
}

# The same for clp: clp_pre and clp_sec.  Its last line reads "<Status>
# objective <z> - <n> iterations time <t>, Presolve <p>".
run_clp() {
  local runs=$repeat r
  clp_pre=-; clp_sec=-
  for ((r = 0; r < runs; r++)); do
    repeat=1 timed clp "$lp" -dualsimplex
    [ "$wall" = - ] && return
    clp_pre=$(least "$clp_pre" "$(grep ' iterations time ' "$tmp/out" | tail -1 |
      sed -n 's/.*Presolve \([0-9.]*\).*/\1/p')")
    clp_sec=$(least "$clp_sec" "$(pick)")
  done
}

fmt="%8s %8s | %-8s %8s %8s %8s %6s"
head=$(printf "$fmt" cols nnz status "pre s" "solve s" "sec" grow)
[ $have_clp = 1 ] && head+=$(printf " | %8s %8s %6s" "clp pre" "clp s" grow)
echo "times: least of $repeat runs; whole process (sec) by the $clock clock, presolve and solve"
echo "as the solvers print them"
echo "$head"
printf '%*s\n' ${#head} '' | tr ' ' '-'
rows_file="$tmp/rows"
: >"$rows_file"
prev_n=-
prev_pre=-
prev_clp=-
for n in "${sizes[@]}"; do
  lp="$tmp/dense_$n.lp"
  write_model "$n" "$lp"
  run_ours
  line=$(printf "$fmt" "$n" "${nnz:--}" "${status:-error}" "$pre" "$solve" "$sec" \
    "$(growth "$prev_pre" "$pre" "$prev_n" "$n")")
  rec="$n $pre"
  if [ $have_clp = 1 ]; then
    run_clp
    line+=$(printf " | %8s %8s %6s" "$clp_pre" "$clp_sec" \
      "$(growth "$prev_clp" "$clp_pre" "$prev_n" "$n")")
    rec+=" $clp_pre"
    prev_clp=$clp_pre
  else
    rec+=" -"
  fi
  echo "$line"
  echo "$rec" >>"$rows_file"
  prev_n=$n
  prev_pre=$pre
  rm -f "$lp"
done

# The slope of log time over log n between the smallest and the largest n
# whose presolve took 0.1 s or more: 1 when the time grows with n, 2 with
# its square.
awk -v clp=$have_clp '
  function slope(col, label,   a, b) {
    a = 0; b = 0
    for (k = 1; k <= rows; k++) if (t[k, col] != "-" && t[k, col] >= 0.1) { if (!a) a = k; b = k }
    if (!a || a == b) { printf "%-15s too fast for a slope (below 0.1 s)\n", label; return }
    printf "%-15s slope %.2f of log time over log n, from n = %d (%.2f s) to n = %d (%.2f s)\n",
           label, log(t[b, col] / t[a, col]) / log(n[b] / n[a]), n[a], t[a, col], n[b], t[b, col] }
  { rows++; n[rows] = $1; t[rows, 2] = $2; t[rows, 3] = $3 }
  END { printf "\n"; slope(2, "our presolve:"); if (clp) slope(3, "clp presolve:") }' "$rows_file"
