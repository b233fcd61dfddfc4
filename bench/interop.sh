#!/usr/bin/env bash
# Checks that the model files this library writes are read correctly by the
# open LP solvers: every netlib model is written as MPS, as LP with its own
# names and as LP with generated names (x1.., c1..: some netlib names, such
# as those beginning with a point or holding blanks, are no valid LP names)
# with zlvconvert (Release build), each installed peer (`clp`, `glpsol`)
# solves the files with its dual simplex, and the optima are compared with the
# model's known optimum (relative 1e-6, the netlib criterion) and with the
# peer's optimum on the original file (relative 1e-9: the writers round
# numbers to 11 significant digits in MPS and 15 in LP files).  Our own
# readers take all three files back too (zlvsolve).  A check, not a
# benchmark: no times are compared.
#
#   bench/interop.sh [MODEL ...]        (default: every model of targets.tsv)
#
# Environment: ZOLVA_DATA (folder holding netlib/, default ../shared/data),
# BENCH_BUILD (build folder, default build-bench), PEER_TIMEOUT (seconds per
# peer run, default 600), BENCH_JOBS (build jobs, default all processors),
# BENCH_INSTALL=0 (do not install missing peers), NO_PEERS=1 (skip them).
#
# Columns per file kind (ours = zlvsolve): the optimum's relative error to
# the target, "same" when it agrees with the same solver on the original
# file, "fail" when the file was refused or not solved; "-" where the solver
# is not installed.
set -uo pipefail
cd "$(dirname "$0")/.."

. bench/setup.sh
bench_setup interop.sh zlvsolve zlvconvert
solver="$build/examples/zlvsolve"
convert="$build/examples/zlvconvert"

bench_peers interop.sh

# Optimum of one solver on one file ("" when refused or not optimal).
ours() {
  "$solver" -q -d 0 "$1" 2>/dev/null | awk '
    /^Status/ { ok = ($3 == "optimal") } /^Objective/ { z = $3 } END { if (ok) print z }'
}
clp_opt() {
  timeout "$peer_timeout" clp "$1" -dualsimplex 2>&1 |
    sed -n 's/^Optimal objective \([^ ]*\) - .*/\1/p' | tail -1
}
glp_opt() {
  local file=$1 sol="$tmp/glp.sol" format
  case "$file" in
    *.lp) format=--lp ;;
    *) format=--freemps ;;
  esac
  rm -f "$sol"
  timeout "$peer_timeout" glpsol "$format" "$file" --dual -w "$sol" >"$tmp/glp.log" 2>&1
  # Files with blanks inside names need the fixed-column reader.
  if [ "$format" = --freemps ] && grep -q 'MPS file processing error' "$tmp/glp.log"; then
    timeout "$peer_timeout" glpsol --mps "$file" --dual -w "$sol" >"$tmp/glp.log" 2>&1
  fi
  grep -q 'OPTIMAL LP SOLUTION FOUND' "$tmp/glp.log" || return 0
  awk '$1 == "s" { print $NF }' "$sol" 2>/dev/null
}

# Judges an optimum z of a written file against the target and the same
# solver's optimum z0 on the original file.
judge() {
  local z=$1 z0=$2 t=$3
  awk -v z="$z" -v z0="$z0" -v t="$t" 'BEGIN {
    if (z == "") { print "fail"; exit }
    d = z - t; if (d < 0) d = -d; s = t < 0 ? -t : t; if (s < 1) s = 1
    e = d / s
    if (z0 != "") { d0 = z - z0; if (d0 < 0) d0 = -d0; s0 = z0 < 0 ? -z0 : z0; if (s0 < 1) s0 = 1
                    if (d0 / s0 <= 1e-9) { printf "same"; if (e > 1e-6) printf "!"; print ""; exit } }
    printf "%.1e\n", e }'
}

bench_models "$@"

fmt="%-9s | %-8s %-8s %-8s | %-8s %-8s %-8s | %-8s %-8s %-8s"
printf "$fmt\n" model "ours mps" "ours lp" "ours rlp" "clp mps" "clp lp" "clp rlp" "glp mps" \
  "glp lp" "glp rlp"
printf "$fmt\n" "" "" "" "" "" "" "" "" "" "" | tr ' |' '-+'
summary="$tmp/summary"
: >"$summary"
for m in "${models[@]}"; do
  bench_model "$m" || continue
  orig="$tmp/$m.orig.mps"
  gzip -dc "$file" >"$orig"
  "$convert" "$file" "$tmp/$m.mps" >/dev/null 2>&1 || echo "$m: writing MPS failed" >&2
  "$convert" "$file" "$tmp/$m.lp" >/dev/null 2>&1 || echo "$m: writing LP failed" >&2
  "$convert" "$file" "$tmp/$m.r.lp" RLP >/dev/null 2>&1 || echo "$m: writing RLP failed" >&2
  written=("$tmp/$m.mps" "$tmp/$m.lp" "$tmp/$m.r.lp")
  cols=()
  for peer in ours clp glp; do
    have=1
    [ $peer = clp ] && have=$have_clp
    [ $peer = glp ] && have=$have_glp
    if [ "$have" != 1 ]; then
      cols+=(- - -)
      continue
    fi
    case $peer in ours) run=ours ;; *) run=${peer}_opt ;; esac
    z0=$("$run" "$orig")
    for w in "${written[@]}"; do cols+=("$(judge "$("$run" "$w")" "$z0" "$target")"); done
  done
  printf "$fmt\n" "$m" "${cols[@]}"
  echo "${cols[*]}" >>"$summary"
  rm -f "$orig" "${written[@]}"
done

# Per column: files whose optimum equals the solver's on the original file,
# within 1e-6 of the target otherwise, and refused or failed ones.
awk '
  { for (k = 1; k <= NF; k++) {
      if ($k == "-") continue
      n[k]++
      if ($k == "same") same[k]++
      else if ($k == "fail") fail[k]++
      else if ($k !~ /!/ && $k + 0 <= 1e-6) near[k]++ } }
  END {
    split("ours-mps ours-lp ours-rlp clp-mps clp-lp clp-rlp glpsol-mps glpsol-lp glpsol-rlp",
          label, " ")
    printf "\n%d models\n", NR
    for (k = 1; k <= 9; k++) {
      if (!n[k]) { printf "%-11s not run\n", label[k]; continue }
      printf "%-11s %3d as on the original, %3d within 1e-6 of the target, %3d failed, %3d off\n",
             label[k], same[k], near[k], fail[k], n[k] - same[k] - near[k] - fail[k] }
  }' "$summary"
