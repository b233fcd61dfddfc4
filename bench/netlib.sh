#!/usr/bin/env bash
# Solves the netlib LP set with zlvsolve (Release build, presolve on as by
# default) and the installed open LP solvers, and prints one table row per
# model: size; for our dual simplex (-m 2) the status, relative error of the
# objective to the known optimum, iterations and seconds; the same for our
# primal simplex (-m 1) with its time ratio to the dual; then for each peer
# its seconds, iterations and the ratio of our dual's time to its time.
# Peers: `clp` (its dual simplex, `clp FILE -dualsimplex`, presolve on),
# `glpsol` (`--dual`) and HiGHS (the `highs` program or the npm package,
# bench/setup.sh's bench_highs; its default choice, the dual simplex for an
# LP, presolve on).  Missing
# clp and glpsol are installed with apt-get (bench/setup.sh); the script
# says when it runs without them.  A benchmark, not a test: nothing asserts
# on time.
#
#   bench/netlib.sh [MODEL ...]        (default: every model of targets.tsv)
#
# Environment: ZOLVA_DATA (folder holding netlib/, default ../shared/data),
# BENCH_BUILD (build folder, default build-bench), PEER_TIMEOUT (seconds per
# run, default 600), NO_PEERS=1 (skip the peers), BENCH_INSTALL=0 (do not
# install missing peers), BENCH_REPEAT (runs of each solver on each model
# while a run takes less than 1 s, the least time counts; default 3: short
# runs are the noisy ones), BENCH_CLOCK (wall or cpu: the clock of the
# table's seconds; default wall).
#
# Times are those of the whole process, one process per model as a user runs
# it: reading the model included, every solver reading the same uncompressed
# MPS file.  "wall" is the elapsed time, "cpu" user plus system time of the
# process and its children (steadier on a busy machine).  Ratios and
# geometric means count times below 1 ms as 1 ms.  The summary gives the
# geometric means over every model both solvers solved to optimality, and
# over those where the peer needs at least 0.1 s (times that are not mostly
# process start-up), in both clocks.
set -uo pipefail
cd "$(dirname "$0")/.."

# shellcheck source=bench/setup.sh
. bench/setup.sh
bench_setup netlib.sh zlvsolve
bench_peers netlib.sh
solver="$build/examples/zlvsolve"
bench_highs netlib.sh
repeat="${BENCH_REPEAT:-3}"
clock="${BENCH_CLOCK:-wall}"
case "$clock" in wall | cpu) ;; *) echo "netlib.sh: BENCH_CLOCK is wall or cpu" >&2; exit 1 ;; esac

# One zlvsolve run of the method (2 dual, 1 primal); sets out, status, obj,
# iters, relerr, wall and cpu.
solve() {
  timed "$solver" -m "$1" -d 0 "$mps"
  out=$(cat "$tmp/out")
  status=$(sed -n 's/^Status *: \(.*\) ([0-9-]*)$/\1/p' <<<"$out")
  obj=$(sed -n 's/^Objective *: \(.*\)$/\1/p' <<<"$out")
  iters=$(sed -n 's/^Iterations *: \([0-9]*\).*/\1/p' <<<"$out")
  relerr=$(relerr "$obj")
  [ "$wall" = - ] && status=timeout
}

# Appends peer $1's columns to the table line and its fields to the record:
# ok (1 when it found the optimum, else its iterations get a "!"), its
# iterations, and the times timed() left.
peer_columns() {
  local ok=$2 it=${3:--} sec result=fail
  [ "$ok" = 1 ] && result=ok
  [ "$ok" = 1 ] || it="$it!"
  sec=$(pick)
  bench_record "$1" "$m" $result "$sec"
  line+=$(printf " | %7s %6s %5s" "$sec" "$it" "$(ratio "$d_sec" "$sec")")
  rec+=" $ok $wall $cpu"
}

bench_models "$@"

fmt="%-9s %6s %6s | %-8s %7s %6s %7s | %-8s %7s %6s %7s %5s"
head=$(printf "$fmt" model rows cols dual relerr iters sec primal relerr iters sec "p/d")
[ $have_clp = 1 ] && head+=$(printf " | %7s %6s %5s" "clp s" "it" "d/clp")
[ $have_glp = 1 ] && head+=$(printf " | %7s %6s %5s" "glp s" "it" "d/glp")
[ $have_highs = 1 ] && head+=$(printf " | %7s %6s %5s" "highs s" "it" "d/hi")
# Rows file: model, then per solver (dual, primal, clp, glpsol, highs) ok
# (1 when optimal), wall, cpu.
bench_table_start "$head"
for m in "${models[@]}"; do
  bench_model "$m" || continue
  mps="$tmp/$m.mps"
  gzip -dc "$file" >"$mps"

  solve 1
  p_status=${status:-error}; p_relerr=$relerr; p_iters=${iters:--}; p_wall=$wall; p_cpu=$cpu
  p_sec=$(pick)
  bench_record primal "$m" "$(bench_result "$p_status" "$p_relerr")" "$p_sec"
  solve 2
  d_sec=$(pick)
  bench_record dual "$m" "$(bench_result "${status:-error}" "$relerr")" "$d_sec"
  rows=$(sed -n 's/^Model .*: \([0-9]*\) rows, \([0-9]*\) columns.*/\1/p' <<<"$out")
  cols=$(sed -n 's/^Model .*: \([0-9]*\) rows, \([0-9]*\) columns.*/\2/p' <<<"$out")
  p_ok=0; d_ok=0
  [ "$p_status" = optimal ] && p_ok=1
  [ "${status:-}" = optimal ] && d_ok=1
  line=$(printf "$fmt" "$m" "${rows:--}" "${cols:--}" "${status:-error}" "$relerr" \
    "${iters:--}" "$d_sec" "$p_status" "$p_relerr" "$p_iters" "$p_sec" "$(ratio "$p_sec" "$d_sec")")
  rec="$m $d_ok $wall $cpu $p_ok $p_wall $p_cpu"

  if [ $have_clp = 1 ]; then
    # Last line: "<Status> objective <z> - <n> iterations time <t>, Presolve ..."
    timed clp "$mps" -dualsimplex
    last=$(grep ' iterations time ' "$tmp/out" | tail -1)
    ok=0
    case "$last" in Optimal*) ok=1 ;; esac
    peer_columns clp $ok "$(sed -n 's/.* - \([0-9]*\) iterations time .*/\1/p' <<<"$last")"
  else
    rec+=" 0 - -"
  fi
  if [ $have_glp = 1 ]; then
    # Free MPS first; files with blanks inside names need the fixed reader.
    for format in --freemps --mps; do
      timed glpsol "$format" "$mps" --dual
      grep -q 'MPS file processing error' "$tmp/out" || break
    done
    ok=0
    grep -q 'OPTIMAL LP SOLUTION FOUND' "$tmp/out" && ok=1
    peer_columns glpsol $ok "$(grep -E '^[ *#] *[0-9]+:' "$tmp/out" | tail -1 |
      sed 's/^[ *#] *\([0-9]*\):.*/\1/')"
  else
    rec+=" 0 - -"
  fi
  if [ $have_highs = 1 ]; then
    bench_highs_model "$mps"
    timed "${highs_cmd[@]}" --model_file "$highs_file"
    ok=0
    grep -qiE '^Model +status *: *Optimal' "$tmp/out" && ok=1
    peer_columns highs $ok "$(sed -n 's/^Simplex *iterations *: *\([0-9]*\).*/\1/p' "$tmp/out" | tail -1)"
  else
    rec+=" 0 - -"
  fi
  echo "$line"
  echo "$rec ${relerr} ${p_relerr} ${iters:--}" >>"$rows_file"
  rm -f "$mps" "${mps%.mps}.highs.lp"
done

# Geometric means (both clocks) of our dual against each peer and of our
# primal against our dual, over the models both solved to optimality, and
# over those where the second one needs at least 0.1 s; then the models where
# our dual is more than 3 times slower than a peer.
awk -v clp=$have_clp -v glp=$have_glp -v highs=$have_highs '
  function lg(x) { return log(x < 0.001 ? 0.001 : x) }
  # Pair k of solver columns a (ours) and b (peer), clock c (0 wall, 1 cpu).
  function add(k, a, b) { n[k]++; sa[k] += lg(a); sb[k] += lg(b)
    if (b >= 0.1) { nb[k]++; ba[k] += lg(a); bb[k] += lg(b) } }
  function mean(k, label, ours, peer) {
    if (!n[k]) return
    printf "%-26s all %2d models: %-7s %7.4f s, %-7s %7.4f s, ratio %5.2f", label, n[k], ours,
           exp(sa[k] / n[k]), peer, exp(sb[k] / n[k]), exp((sa[k] - sb[k]) / n[k])
    if (nb[k])
      printf " | %2d with %s >= 0.1 s: ratio %5.2f", nb[k], peer, exp((ba[k] - bb[k]) / nb[k])
    printf "\n" }
  # Columns: 1 model; 2-4 dual ok wall cpu; 5-7 primal; 8-10 clp; 11-13
  # glpsol; 14-16 highs; 17 dual relerr; 18 primal relerr; 19 dual iterations.
  { total++
    if ($2 && $17 != "-" && $17 + 0 <= 1e-6) good++
    if ($5 && $18 != "-" && $18 + 0 <= 1e-6) pgood++
    for (c = 0; c < 2; c++) {
      if ($2 && $5) add("p" c, $(6 + c), $(3 + c))
      if (!$2) continue
      if (clp && $8) add("c" c, $(3 + c), $(9 + c))
      if (glp && $11) add("g" c, $(3 + c), $(12 + c))
      if (highs && $14) add("h" c, $(3 + c), $(15 + c))
    }
    if ($2 && clp && $8 && lg($3) - lg($9) > log(3))
      slow = slow sprintf("  %-9s %8.3f s vs clp %8.3f s (wall)\n", $1, $3, $9) }
  END {
    printf "\n%d models; optimal within 1e-6 of the target: %d by the dual, %d by the primal\n",
           total, good, pgood
    split("wall cpu", clk, " ")
    for (c = 0; c < 2; c++) {
      mean("p" c, "primal/dual, " clk[c + 1] ":", "primal", "dual")
      mean("c" c, "dual/clp, " clk[c + 1] ":", "dual", "clp")
      mean("g" c, "dual/glpsol, " clk[c + 1] ":", "dual", "glpsol")
      mean("h" c, "dual/highs, " clk[c + 1] ":", "dual", "highs")
    }
    if (slow != "") printf "our dual more than 3 times slower than clp:\n%s", slow
  }' "$rows_file"
