#!/usr/bin/env bash
# Solves the minimum-cost flow set (mincost/, DIMACS files) with zlvsolve
# (Release build) in three ways and with the installed peers, and prints one
# table row per model: size; our network simplex (ZLVNETprimopt on the
# DIMACS file) with its status, relative error to the known optimum,
# iterations and seconds; then on the same problem as an LP (an MPS file made
# here from the DIMACS file) the network optimizer with the dual simplex
# finish (ZLVhybnetopt, zlvsolve -m 3) and the dual simplex alone (-m 2),
# each with its error and seconds; then the peers' seconds: `glpsol` on the
# LP (its primal simplex, as by default) and LEMON's network simplex
# (block-search pricing) through bench/lemon/mincost_lemon.cpp, compiled
# here against the LEMON headers of Debian's liblemon-dev.  Missing
# glpk-utils and liblemon-dev are installed with apt-get (bench/setup.sh);
# the script says when it runs without them.  A benchmark, not a test:
# nothing asserts on time.
#
#   bench/mincost.sh [MODEL ...]        (default: every model of targets.tsv)
#
# Environment: ZOLVA_DATA (folder holding mincost/, default ../shared/data),
# BENCH_BUILD (build folder, default build-bench), PEER_TIMEOUT (seconds per
# run, default 600), NO_PEERS=1 (skip the peers), BENCH_INSTALL=0 (do not
# install missing peers), BENCH_REPEAT (runs of each solver on each model
# while a run takes less than 1 s, the least time counts; default 3),
# BENCH_CLOCK (wall or cpu; default wall).
#
# Times are those of the whole process, one process per model: reading the
# model included, every solver reading an uncompressed file (the network
# solvers the DIMACS file, the LP solvers the MPS file).  The summary gives
# geometric means over the models both solvers solved to optimality (times
# below 1 ms count as 1 ms), against the targets: the network simplex at
# most 1.5 times LEMON's and at most a tenth of our dual simplex's.
set -uo pipefail
cd "$(dirname "$0")/.."

# shellcheck source=bench/setup.sh
. bench/setup.sh
bench_set=mincost
bench_setup mincost.sh zlvsolve
solver="$build/examples/zlvsolve"
repeat="${BENCH_REPEAT:-3}"
clock="${BENCH_CLOCK:-wall}"
case "$clock" in wall | cpu) ;; *) echo "mincost.sh: BENCH_CLOCK is wall or cpu" >&2; exit 1 ;; esac

# Peers: glpsol, and LEMON's headers for the driver.
have_glp=0
have_lemon=0
lemon="$tmp/mincost_lemon"
if [ "${NO_PEERS:-0}" = 1 ]; then
  echo "mincost.sh: NO_PEERS=1, running without the peer solvers" >&2
else
  missing=()
  command -v glpsol >/dev/null || missing+=(glpk-utils)
  [ -f /usr/include/lemon/network_simplex.h ] || missing+=(liblemon-dev)
  bench_install mincost.sh "${missing[@]}"
  if command -v glpsol >/dev/null; then have_glp=1; else
    echo "mincost.sh: glpsol not installed (apt-get install glpk-utils): running without it" >&2
  fi
  if [ -f /usr/include/lemon/network_simplex.h ] &&
     g++ -O2 -std=c++17 -o "$lemon" bench/lemon/mincost_lemon.cpp 2>"$tmp/lemon.log"; then
    have_lemon=1
  else
    echo "mincost.sh: LEMON not available (apt-get install liblemon-dev): running without it" >&2
  fi
fi

# The DIMACS file $1 as a free MPS file: an equality row per node (its
# supply the right-hand side), a column per arc (+1 in its tail's row, -1 in
# its head's) with its cost and bounds.
dimacs_to_mps() {
  awk -v name="$2" '
    $1 == "p" { nodes = $3; print "NAME " name; print "ROWS"; print " N obj"
                for (i = 1; i <= nodes; i++) print " E n" i; print "COLUMNS" }
    $1 == "n" { supply[$2] = $3 }
    $1 == "a" { k++; c = "a" k
                if ($6 != 0 || $2 == $3) print " " c " obj " $6
                if ($2 != $3) { print " " c " n" $2 " 1"; print " " c " n" $3 " -1" }
                lo[k] = $4; up[k] = $5 }
    END { print "RHS"; for (i in supply) print " rhs n" i " " supply[i]
          print "BOUNDS"
          for (j = 1; j <= k; j++) { if (lo[j] != 0) print " LO bnd a" j " " lo[j]
                                     print " UP bnd a" j " " up[j] }
          print "ENDATA" }' "$1"
}

# One zlvsolve run on file $1 with the further options; sets status, obj,
# iters, err, ok (1 when optimal at the known optimum), wall and cpu.
solve() {
  timed "$solver" -d 0 "$@"
  status=$(sed -n 's/^Status *: \(.*\) ([0-9-]*)$/\1/p' "$tmp/out")
  obj=$(sed -n 's/^Objective *: \(.*\)$/\1/p' "$tmp/out")
  iters=$(sed -n 's/^Iterations *: \([0-9]*\).*/\1/p' "$tmp/out")
  err=$(relerr "$obj")
  [ "$wall" = - ] && status=timeout
  ok=0
  [ "$status" = optimal ] && [ "$err" != - ] && awk -v e="$err" 'BEGIN { exit !(e <= 1e-9) }' &&
    ok=1
}

bench_models "$@"

fmt="%-16s %5s %6s | %-8s %7s %6s %7s | %7s %7s | %7s %6s %7s"
head=$(printf "$fmt" model nodes arcs network relerr iters sec "hyb err" sec "dual err" iters sec)
[ $have_glp = 1 ] && head+=$(printf " | %7s" "glp s")
[ $have_lemon = 1 ] && head+=$(printf " | %7s %5s" "lemon s" "n/lem")
# Rows file: model, then per solver (network, hybrid, dual, glpsol, lemon)
# ok (1 when optimal) and the time of the clock in force.
bench_table_start "$head"
for m in "${models[@]}"; do
  bench_model "$m" 4 .min.gz || continue
  min="$tmp/$m.min"
  mps="$tmp/$m.mps"
  gzip -dc "$file" >"$min"
  dimacs_to_mps "$min" "$m" >"$mps"
  read -r nodes arcs < <(awk '$1 == "p" { print $3, $4; exit }' "$min")

  solve "$min"
  line=$(printf "%-16s %5s %6s | %-8s %7s %6s %7s" "$m" "$nodes" "$arcs" "${status:-error}" \
    "$err" "${iters:--}" "$(pick)")
  rec="$m $ok $(pick)"
  bench_record network "$m" "$(bench_result "${status:-error}" "$err" 1e-9)" "$(pick)"
  solve "$mps" -m 3
  line+=$(printf " | %7s %7s" "$err" "$(pick)")
  rec+=" $ok $(pick)"
  bench_record hybrid "$m" "$(bench_result "${status:-error}" "$err" 1e-9)" "$(pick)"
  solve "$mps" -m 2
  line+=$(printf " | %7s %6s %7s" "$err" "${iters:--}" "$(pick)")
  rec+=" $ok $(pick)"
  bench_record dual "$m" "$(bench_result "${status:-error}" "$err" 1e-9)" "$(pick)"
  net_sec=$(awk '{ print $3 }' <<<"$rec")

  if [ $have_glp = 1 ]; then
    timed glpsol --freemps "$mps"
    ok=0
    grep -q 'OPTIMAL LP SOLUTION FOUND' "$tmp/out" && ok=1
    line+=$(printf " | %7s" "$(pick)")
    rec+=" $ok $(pick)"
    bench_record glpsol "$m" "$([ $ok = 1 ] && echo ok || echo fail)" "$(pick)"
  else
    rec+=" 0 -"
  fi
  if [ $have_lemon = 1 ]; then
    timed "$lemon" "$min"
    ok=0
    obj=$(sed -n 's/^Objective *: \(.*\)$/\1/p' "$tmp/out")
    [ "$(relerr "$obj")" = "0.0e+00" ] && ok=1
    line+=$(printf " | %7s %5s" "$(pick)" "$(ratio "$net_sec" "$(pick)")")
    rec+=" $ok $(pick)"
    bench_record lemon "$m" "$([ $ok = 1 ] && echo ok || echo fail)" "$(pick)"
  else
    rec+=" 0 -"
  fi
  echo "$line"
  echo "$rec" >>"$rows_file"
  rm -f "$min" "$mps"
done

# Geometric means of the network simplex against LEMON and our dual simplex,
# of the hybrid against the dual, and of the dual against glpsol.
awk -v glp=$have_glp -v lemon=$have_lemon '
  function lg(x) { return log(x < 0.001 ? 0.001 : x) }
  function add(k, a, b) { n[k]++; sa[k] += lg(a); sb[k] += lg(b) }
  function mean(k, label, first, second, target) {
    if (!n[k]) return
    r = exp((sa[k] - sb[k]) / n[k])
    printf "%-24s %2d models: %-8s %7.4f s, %-8s %7.4f s, ratio %6.3f", label, n[k], first,
           exp(sa[k] / n[k]), second, exp(sb[k] / n[k]), r
    if (target > 0) printf "  (target at most %g: %s)", target, r <= target ? "met" : "NOT met"
    printf "\n" }
  # Columns: 1 model; 2-3 network ok time; 4-5 hybrid; 6-7 dual; 8-9 glpsol;
  # 10-11 lemon.
  { total++; net += $2; hyb += $4; dual += $6
    if ($2 && lemon && $10) add("nl", $3, $11)
    if ($2 && $6) add("nd", $3, $7)
    if ($4 && $6) add("hd", $5, $7)
    if ($6 && glp && $8) add("dg", $7, $9) }
  END {
    printf "\noptimal at the known optimum: network %d, hybrid %d, dual %d of %d models\n",
           net, hyb, dual, total
    mean("nl", "network vs LEMON", "network", "LEMON", 1.5)
    mean("nd", "network vs our dual", "network", "dual", 0.1)
    mean("hd", "hybrid vs our dual", "hybrid", "dual", 0)
    mean("dg", "our dual vs glpsol", "dual", "glpsol", 0) }' "$rows_file"
