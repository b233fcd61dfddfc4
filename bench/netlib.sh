#!/usr/bin/env bash
# Solves the netlib LP set with zlvsolve (Release build) and prints one table
# row per model: size, then for the dual simplex (-m 2) the status, objective,
# relative error to the known optimum, iterations and solve seconds, and for
# the primal simplex (-m 1) its status, relative error, iterations, seconds
# and its time ratio to the dual.  Where the open LP solvers `clp` or `glpsol`
# are installed, each model is also solved by their dual simplex in the same
# run, with their seconds, iterations and the time ratio (ours / theirs), and
# geometric means at the end.  A benchmark, not a test: nothing asserts on time.
#
#   bench/netlib.sh [MODEL ...]        (default: every model of targets.tsv)
#
# Environment: ZOLVA_DATA (folder holding netlib/, default ../shared/data),
# BENCH_BUILD (build folder, default build-bench), PEER_TIMEOUT (seconds per
# peer run, default 600), NO_PEERS=1 (skip the peers).
#
# Times: "sec" is zlvsolve's own solve time (reading excluded); "clp s" is the
# time clp reports for its solve (presolve included, reading excluded; clp
# reports it in steps of about 10 ms); glpsol prints its time only to 0.1 s,
# so its column is the wall time of the whole command (reading included) and
# is compared with the wall time of the whole zlvsolve command ("wall").
# Ratios and geometric means count times below 10 ms as 10 ms; the peer
# columns compare the dual simplex with the peers' dual simplex.
set -uo pipefail
cd "$(dirname "$0")/.."

# shellcheck source=bench/setup.sh
. bench/setup.sh
bench_setup netlib.sh zlvsolve
solver="$build/examples/zlvsolve"

have_clp=0
have_glp=0
if [ "${NO_PEERS:-0}" != 1 ]; then
  command -v clp >/dev/null && have_clp=1
  command -v glpsol >/dev/null && have_glp=1
fi

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {
  if (a == "-" || b == "-") { print "-"; exit }
  a = a < 0.01 ? 0.01 : a; b = b < 0.01 ? 0.01 : b; printf "%.2f", a / b }'; }

bench_models "$@"

fmt="%-9s %6s %6s  %-10s %17s %9s %7s %8s | %-10s %9s %7s %8s %6s"
head=$(printf "$fmt" model rows cols status objective relerr iters sec \
  "primal" relerr iters sec "p/d")
[ $have_clp = 1 ] && head+=$(printf " | %8s %7s %6s" "clp s" "clp it" ratio)
[ $have_glp = 1 ] && head+=$(printf " | %8s %8s %7s %6s" wall "glp wall" "glp it" ratio)
echo "$head"
printf '%*s\n' ${#head} '' | tr ' ' '-'

# One zlvsolve run of the method (2 dual, 1 primal); sets out, wall, status,
# obj, iters, sec and relerr.
solve() {
  local t0 t1
  t0=$(now)
  out=$("$solver" -m "$1" -d 0 "$file" 2>&1)
  t1=$(now)
  wall=$(elapsed "$t0" "$t1")
  status=$(sed -n 's/^Status *: \(.*\) ([0-9-]*)$/\1/p' <<<"$out")
  obj=$(sed -n 's/^Objective *: \(.*\)$/\1/p' <<<"$out")
  iters=$(sed -n 's/^Iterations *: \([0-9]*\).*/\1/p' <<<"$out")
  sec=$(sed -n 's/^Solve time *: \([0-9.]*\).*/\1/p' <<<"$out")
  relerr=$(awk -v z="${obj:-none}" -v t="$target" 'BEGIN {
    if (z == "none" || z == "") { print "-"; exit }
    d = z - t; if (d < 0) d = -d; s = t < 0 ? -t : t; if (s < 1) s = 1
    printf "%.1e", d / s }')
}

rows_file="$tmp/rows"
: >"$rows_file"
for m in "${models[@]}"; do
  bench_model "$m" || continue
  solve 1
  p_status=${status:-error}; p_relerr=$relerr; p_iters=${iters:--}; p_sec=${sec:--}
  solve 2
  rows=$(sed -n 's/^Model .*: \([0-9]*\) rows, \([0-9]*\) columns.*/\1/p' <<<"$out")
  cols=$(sed -n 's/^Model .*: \([0-9]*\) rows, \([0-9]*\) columns.*/\2/p' <<<"$out")
  line=$(printf "$fmt" "$m" "${rows:--}" "${cols:--}" "${status:-error}" "${obj:--}" \
    "$relerr" "${iters:--}" "${sec:--}" "$p_status" "$p_relerr" "$p_iters" "$p_sec" \
    "$(ratio "$p_sec" "${sec:--}")")
  clp_s=-; clp_it=-; glp_wall=-; glp_it=-
  if [ $have_clp = 1 ] || [ $have_glp = 1 ]; then
    mps="$tmp/$m.mps"
    gzip -dc "$file" >"$mps"
  fi
  if [ $have_clp = 1 ]; then
    # Last line: "<Status> objective <z> - <n> iterations time <t>, Presolve ..."
    last=$(timeout "$peer_timeout" clp "$mps" -dualsimplex 2>&1 | grep ' iterations time ' | tail -1)
    if [ -n "$last" ]; then
      clp_it=$(sed -n 's/.* - \([0-9]*\) iterations time .*/\1/p' <<<"$last")
      clp_s=$(sed -n 's/.* iterations time \([0-9.]*\).*/\1/p' <<<"$last")
      case "$last" in Optimal*) ;; *) clp_it="$clp_it!" ;; esac
    fi
    line+=$(printf " | %8s %7s %6s" "$clp_s" "$clp_it" "$(ratio "${sec:--}" "$clp_s")")
  fi
  if [ $have_glp = 1 ]; then
    # Free MPS first; files with blanks inside names need the fixed reader.
    for format in --freemps --mps; do
      t0=$(now)
      gout=$(timeout "$peer_timeout" glpsol "$format" "$mps" --dual 2>&1)
      t1=$(now)
      grep -q 'MPS file processing error' <<<"$gout" || break
    done
    if grep -q 'OPTIMAL LP SOLUTION FOUND' <<<"$gout"; then
      glp_wall=$(elapsed "$t0" "$t1")
      glp_it=$(grep -E '^[ *#] *[0-9]+:' <<<"$gout" | tail -1 | sed 's/^[ *#] *\([0-9]*\):.*/\1/')
    fi
    line+=$(printf " | %8s %8s %7s %6s" "$wall" "$glp_wall" "$glp_it" \
      "$(ratio "$wall" "$glp_wall")")
  fi
  echo "$line"
  [ -n "${mps:-}" ] && rm -f "$mps"
  echo "$m ${status:-error} ${relerr} ${sec:--} $clp_s $wall $glp_wall ${iters:--} $clp_it $glp_it" \
    "$p_status $p_relerr $p_sec $p_iters" >>"$rows_file"
done

# Geometric means over the models both solvers finished (all of them, and
# those where one of the two took at least 0.1 s, whose times are not mostly
# start-up and clock resolution), then the models more than 3 times slower
# than a peer, with the iteration counts of both.
awk -v clp=$have_clp -v glp=$have_glp '
  function lg(x) { return log(x < 0.01 ? 0.01 : x) }
  function add(k, a, b) { n[k]++; sa[k] += lg(a); sb[k] += lg(b)
    if (a >= 0.1 || b >= 0.1) { n[k "big"]++; ba[k] += lg(a); bb[k] += lg(b) } }
  function mean(k, label, ours, peer) {
    if (!n[k]) return
    printf "geometric mean, %s, %d models: %s %.4f s, %s %.4f s, ratio %.2f\n", label,
           n[k], ours, exp(sa[k] / n[k]), peer, exp(sb[k] / n[k]), exp((sa[k] - sb[k]) / n[k])
    if (n[k "big"])
      printf "geometric mean, %s, %d models taking >= 0.1 s: %s %.4f s, %s %.4f s, ratio %.2f\n",
             label, n[k "big"], ours, exp(ba[k] / n[k "big"]), peer, exp(bb[k] / n[k "big"]),
             exp((ba[k] - bb[k]) / n[k "big"]) }
  { total++
    if ($2 == "optimal" && $3 != "-" && $3 + 0 <= 1e-6) good++
    if ($11 == "optimal" && $12 != "-" && $12 + 0 <= 1e-6) pgood++
    if ($2 == "optimal" && $11 == "optimal" && $4 != "-" && $13 != "-") add("p", $13, $4)
    if ($2 != "optimal" || $4 == "-") next
    if (clp && $5 != "-" && $9 !~ /!/) {
      add("c", $4, $5)
      if (lg($4) - lg($5) > log(3))
        slow = slow sprintf("  %-9s clp:    %8.3f s vs %8.3f s, %6d vs %6d iterations\n", $1, $4, $5, $8, $9) }
    if (glp && $7 != "-") {
      add("g", $6, $7)
      if (lg($6) - lg($7) > log(3))
        slow = slow sprintf("  %-9s glpsol: %8.3f s vs %8.3f s, %6d vs %6d iterations (wall)\n", $1, $6, $7, $8, $10) } }
  END {
    printf "\n%d models; optimal within 1e-6 of the target: %d by the dual, %d by the primal\n",
           total, good, pgood
    mean("p", "solve time", "primal", "dual")
    mean("c", "solve time", "zolva dual", "clp")
    mean("g", "wall time", "zolva dual", "glpsol")
    if (slow != "") printf "more than 3 times slower than a peer (zolva vs peer):\n%s", slow
  }' "$rows_file"
