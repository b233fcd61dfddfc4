#!/usr/bin/env bash
# Solves the netlib LP set with our barrier (zlvsolve -m 4), without
# crossover (-x -1, ZLVbaropt) and with its default crossover (ZLVhybbaropt),
# each beside clp's barrier (`clp FILE -crossover off -barrier` and
# `clp FILE -barrier`), and then the maros QP set with our barrier (a QP
# goes to ZLVbaropt) beside `clp FILE -barrier` on the QUADOBJ original of
# each model (maros/quadobj/).  One table row per model: size; for each of
# our runs the status, relative error of the objective to the known optimum,
# iterations (barrier iterations; with crossover "+" the simplex iterations
# after it) and seconds; for clp beside it its seconds, barrier iterations
# ("!" when it does not say optimal, "~" when its objective is off the
# target) and the ratio of our time to its time.  A benchmark, not a test:
# nothing asserts on time.
#
#   bench/barrier.sh [MODEL ...]   (default: every model of both sets; a
#                                   named model runs in the set listing it)
#
# Environment: ZOLVA_DATA (folder holding netlib/ and maros/, default
# ../shared/data), BENCH_BUILD (build folder, default build-bench),
# PEER_TIMEOUT (seconds per run, default 60), NO_PEERS=1 (skip clp),
# BENCH_INSTALL=0 (do not install a missing clp), BENCH_REPEAT (runs of each
# solver on each model while a run takes less than 1 s, the least time
# counts; default 3), BENCH_CLOCK (wall or cpu; default wall).
#
# Times are those of the whole process, one process per model, reading an
# uncompressed copy of the model file.  The summary of each set counts the
# models each run solved to optimality within 1e-6 of the target, names
# every "optimal" answer that is not (a wrong answer) and, for the QPs, the
# models ours did not solve grouped by why (an error code such as 1018, a
# time-out, a status), and gives shifted geometric means (shift 1 s) of the
# times (wall and cpu clock) over the models both solvers solved to
# optimality, with the ratio of the means; for netlib also over those where
# clp needs at least 0.1 s, and the ten runs where our time is worst
# against clp's among those.
set -uo pipefail
cd "$(dirname "$0")/.."

# shellcheck source=bench/setup.sh
. bench/setup.sh
PEER_TIMEOUT="${PEER_TIMEOUT:-60}"
bench_setup barrier.sh zlvsolve
bench_peers barrier.sh
solver="$build/examples/zlvsolve"
repeat="${BENCH_REPEAT:-3}"
clock="${BENCH_CLOCK:-wall}"
case "$clock" in wall | cpu) ;; *) echo "barrier.sh: BENCH_CLOCK is wall or cpu" >&2; exit 1 ;; esac

# One zlvsolve barrier run with crossover $1 (-1 none, 0 the default); sets
# status, obj, iters ("barrier" or "barrier+simplex"), relerr, wall and cpu.
solve() {
  timed "$solver" -m 4 -x "$1" -d 0 -t "$peer_timeout" "$mps"
  local out
  out=$(cat "$tmp/out")
  status=$(sed -n 's/^Status *: \(.*\) ([0-9-]*)$/\1/p' <<<"$out")
  obj=$(sed -n 's/^Objective *: \(.*\)$/\1/p' <<<"$out")
  iters=$(sed -n 's/^Iterations *: \([0-9]*\) barrier, \([0-9]*\) simplex.*/\1+\2/p' <<<"$out")
  [ -n "$iters" ] || iters=$(sed -n 's/^Iterations *: \([0-9]*\).*/\1/p' <<<"$out")
  iters=${iters%+0}
  relerr=$(relerr "$obj")
  [ "$wall" = - ] && status=timeout
  status=${status:-error}
  rows=$(sed -n 's/^Model .*: \([0-9]*\) rows, \([0-9]*\) columns.*/\1/p' <<<"$out")
  cols=$(sed -n 's/^Model .*: \([0-9]*\) rows, \([0-9]*\) columns.*/\2/p' <<<"$out")
}

# clp's barrier with the crossover switch $1 (on or off); sets c_ok (1 when
# it says optimal), c_it ("!" after it when clp does not say optimal, "~"
# when its objective is off the target by more than 1e-6: clp leaves out an
# objective constant, e226's for one), c_wall, c_cpu, c_sec.
# Its last line: "<Status> objective <z> - <n> iterations time <t>, ...".
clp_solve() {
  c_ok=0; c_it=-; c_wall=-; c_cpu=-; c_sec=-
  [ "$have_clp" = 1 ] || return 0
  timed clp "$mps" -crossover "$1" -barrier
  local last z
  last=$(grep ' iterations time ' "$tmp/out" | tail -1)
  # Its barrier iterations: the log lines "<k> Primal <p> Dual <d>
  # Complementarity <c> ...", k from 0.  (The count of its last line adds the
  # simplex iterations of its clean-up after the barrier, also without
  # crossover.)
  c_it=$(awk '$2 == "Primal" && $4 == "Dual" && $6 == "Complementarity" { n = $1 + 1 }
    END { if (n) print n }' "$tmp/out")
  z=$(sed -n 's/^Optimal objective \([^ ]*\) - .*/\1/p' <<<"$last")
  if [ -z "$z" ]; then
    c_it="${c_it:--}!"
  else
    c_ok=1
    awk -v e="$(relerr "$z")" 'BEGIN { exit !(e != "-" && e + 0 <= 1e-6) }' || c_it="${c_it:--}~"
  fi
  c_wall=$wall; c_cpu=$cpu; c_sec=$(pick)
}

# Models named on the command line go to the set whose targets.tsv lists
# them; without names, every model of both sets.
bench_models "$@"
qp_models=()
if [ $# -gt 0 ]; then
  lp_models=()
  for m in "${models[@]}"; do
    if awk -v m="$m" '$1 == m { f = 1 } END { exit !f }' "$targets"; then lp_models+=("$m")
    else qp_models+=("$m"); fi
  done
  models=("${lp_models[@]}")
fi

# ---- The LP set (netlib) --------------------------------------------------
lp_table() {
  fmt="%-9s %6s %6s | %-8s %7s %7s %7s | %7s %5s %5s | %-8s %7s %8s %7s | %7s %5s %5s"
  head=$(printf "$fmt" model rows cols "barrier" relerr iters sec "clp s" it "b/clp" \
    "bar+x" relerr iters sec "clp s" it "x/clp")
  # Rows file: model; then per run (ours without crossover, clp without, ours
  # with, clp with) ok (1 when optimal within 1e-6), wall, cpu; then our two
  # statuses and relative errors.
  bench_table_start "$head"
  for m in "${models[@]}"; do
    bench_model "$m" || continue
    mps="$tmp/$m.mps"
    gzip -dc "$file" >"$mps"
    rec="$m"

    solve -1
    b_status=$status; b_relerr=$relerr
    line=$(printf "%-9s %6s %6s | %-8s %7s %7s %7s" "$m" "${rows:--}" "${cols:--}" "$status" \
      "$relerr" "${iters:--}" "$(pick)")
    b_sec=$(pick); ok=0
    [ "$status" = optimal ] && awk -v e="$relerr" 'BEGIN { exit !(e != "-" && e + 0 <= 1e-6) }' && ok=1
    rec+=" $ok $wall $cpu"
    bench_record barrier "$m" "$(bench_result "$status" "$relerr")" "$b_sec"
    clp_solve off
    bench_record clp "$m" "$([ $c_ok = 1 ] && echo ok || echo fail)" "$c_sec"
    line+=$(printf " | %7s %5s %5s" "$c_sec" "$c_it" "$(ratio "$b_sec" "$c_sec")")
    rec+=" $c_ok $c_wall $c_cpu"

    solve 0
    x_sec=$(pick); ok=0
    [ "$status" = optimal ] && awk -v e="$relerr" 'BEGIN { exit !(e != "-" && e + 0 <= 1e-6) }' && ok=1
    line+=$(printf " | %-8s %7s %8s %7s" "$status" "$relerr" "${iters:--}" "$x_sec")
    rec+=" $ok $wall $cpu"
    bench_record barrier+x "$m" "$(bench_result "$status" "$relerr")" "$x_sec"
    clp_solve on
    bench_record clp+x "$m" "$([ $c_ok = 1 ] && echo ok || echo fail)" "$c_sec"
    line+=$(printf " | %7s %5s %5s" "$c_sec" "$c_it" "$(ratio "$x_sec" "$c_sec")")
    rec+=" $c_ok $c_wall $c_cpu"

    echo "$line"
    # Statuses go into the rows file with their blanks as "_" (one field each).
    echo "$rec ${b_status// /_} $b_relerr ${status// /_} $relerr" >>"$rows_file"
    rm -f "$mps"
  done

  # Counts, wrong answers, shifted geometric means and the worst ratios.
  awk -v clp="$have_clp" -v clock="$clock" '
    function lg(x) { return log(x < 0.001 ? 0.001 : x) }
    BEGIN { split(indoubt, names_in_doubt); for (k in names_in_doubt) if (!(names_in_doubt[k] in doubt))
            doubt[names_in_doubt[k]] = "(no reason written)" }
  function sg(t) { return log(t + 1) }
    function add(k, a, b) { n[k]++; sa[k] += sg(a); sb[k] += sg(b)
      if (b >= 0.1) { nb[k]++; ba[k] += sg(a); bb[k] += sg(b) } }
    function mean(k, label) {
      if (!n[k]) { printf "%-26s no model both solved\n", label; return }
      printf "%-26s %2d models both solved: ours %7.3f s, clp %7.3f s, ratio %5.2f", label, n[k],
             exp(sa[k] / n[k]) - 1, exp(sb[k] / n[k]) - 1,
             (exp(sa[k] / n[k]) - 1) / (exp(sb[k] / n[k]) - 1)
      if (nb[k])
        printf " | %2d with clp >= 0.1 s: ours %7.3f s, clp %7.3f s, ratio %5.2f", nb[k],
               exp(ba[k] / nb[k]) - 1, exp(bb[k] / nb[k]) - 1,
               (exp(ba[k] / nb[k]) - 1) / (exp(bb[k] / nb[k]) - 1)
      printf "\n" }
    # Columns: 1 model; 2-4 ours without crossover ok wall cpu; 5-7 clp
    # without; 8-10 ours with; 11-13 clp with; 14-15 our status and relative
    # error without crossover, 16-17 with.
    { total++
      good[0] += $2; good[1] += $8; cgood[0] += $5; cgood[1] += $11
      if ($14 == "optimal" && !$2) wrong = wrong sprintf("  %-9s barrier alone: relative error %s\n", $1, $15)
      if ($16 == "optimal" && !$8) wrong = wrong sprintf("  %-9s with crossover: relative error %s\n", $1, $17)
      for (k = 0; k < 2; k++) {
        if (clp && $2 && $5) add("b" k, $(3 + k), $(6 + k))
        if (clp && $8 && $11) add("x" k, $(9 + k), $(12 + k))
      }
      c = clock == "wall" ? 0 : 1
      if (clp && $2 && $5) {
        r = lg($(3 + c)) - lg($(6 + c)); if ($(6 + c) >= 0.1) worst = worst sprintf("%.2f %-9s barrier alone   %8.3f s vs clp %8.3f s\n", r, $1, $(3 + c), $(6 + c)) }
      if (clp && $8 && $11) {
        r = lg($(9 + c)) - lg($(12 + c)); if ($(12 + c) >= 0.1) worst = worst sprintf("%.2f %-9s with crossover  %8.3f s vs clp %8.3f s\n", r, $1, $(9 + c), $(12 + c)) }
    }
    END {
      printf "\n%d models; optimal within 1e-6 of the target: barrier alone %d, with crossover %d",
             total, good[0], good[1]
      if (clp) printf "; clp barrier alone %d, with crossover %d", cgood[0], cgood[1]
      printf "\n"
      if (wrong != "") printf "WRONG ANSWERS (optimal, but off the target):\n%s", wrong
      else printf "no wrong answer (every \"optimal\" within 1e-6 of the target)\n"
      if (!clp) exit
      printf "shifted geometric means (shift 1 s):\n"
      mean("b0", "barrier alone/clp, wall:")
      mean("x0", "crossover/clp, wall:")
      mean("b1", "barrier alone/clp, cpu:")
      mean("x1", "crossover/clp, cpu:")
      printf "%s", worst > "/dev/stderr" }' "$rows_file" 2>"$tmp/worst"
  if [ -s "$tmp/worst" ]; then
    echo "worst ten time ratios ours/clp where clp needs at least 0.1 s:"
    sort -rn "$tmp/worst" | head -10 |
      awk '{ r = exp($1); sub(/^[^ ]* /, ""); printf "  %6.2f  %s\n", r, $0 }'
  fi
}
[ ${#models[@]} -gt 0 ] && lp_table

# ---- The QP set (maros) ---------------------------------------------------
# Each QP by our barrier (zlvsolve sends a QP to ZLVbaropt) beside clp's
# barrier on the QUADOBJ original of the same model (maros/quadobj/).  The
# files give an objective constant as a right-hand side of the objective
# row, which our reader leaves out (it warns "OBJ coefficient in RHS section
# ignored.") and clp counts.  So that our barrier solves the objective the
# published optimum is of, the script moves such a constant into a column
# fixed at 1 (with_constant); presolve takes that column out again as the
# objective offset, which the barrier's stopping test knows: where the
# constant cancels most of the objective, the value reported is still
# within the tolerance.  Both objectives are then compared with the
# published optimum as they are.  A run that ends without an answer says
# why: the library's error code, a time-out, or the status it ended with.
qp_data="${ZOLVA_DATA:-../shared/data}/maros"
qp_run=1
[ $# -gt 0 ] && [ ${#qp_models[@]} -eq 0 ] && qp_run=0
if [ $qp_run = 1 ] && [ ! -f "$qp_data/targets.tsv" ]; then
  echo
  echo "QP set: $qp_data/targets.tsv not found (set ZOLVA_DATA): not run"
  qp_run=0
fi
[ $qp_run = 1 ] || exit 0
data=$qp_data
bench_name=barrier-qp  # bench/all.sh's summary: the QPs as a set of their own
targets="$data/targets.tsv"
[ $# -gt 0 ] || mapfile -t qp_models < <(awk 'NR > 1 { print $1 }' "$targets")

# Copies MPS file $1 to $2 with the objective row's right-hand side (minus
# the constant) taken out of RHS and given as the cost of a column
# OBJ.CONSTANT fixed at 1 (a bound of the file's bound set, or a BOUNDS
# section of its own before the quadratic one).
with_constant() {
  awk 'function fix() { if (!fixed) { if (!inbounds) print "BOUNDS"
                                      print " FX " bset "  OBJ.CONSTANT  1"; fixed = 1 } }
    /^[^ \t]/ { sec = $1 }
    # First pass: the objective row and the constant.
    FNR == NR { if (sec == "ROWS" && $1 == "N" && obj == "") obj = $2
                if (sec == "RHS") for (k = NF % 2 ? 2 : 1; k < NF; k += 2) if ($k == obj) c0 = -$(k + 1)
                next }
    /^[^ \t]/ {
      if (sec == "RHS") printf "    OBJ.CONSTANT  %s  %.17g\n", obj, c0
      if (inbounds || sec ~ /^(QMATRIX|QUADOBJ|QSECTION|ENDATA)$/) fix()
      inbounds = sec == "BOUNDS"; print; next }
    sec == "RHS" { k = NF % 2 ? 2 : 1; kept = k == 2 ? "    " $1 : "   "; n = 0
      for (; k < NF; k += 2) if ($k != obj) { kept = kept "  " $k "  " $(k + 1); n++ }
      if (n) print kept
      next }
    sec == "BOUNDS" && NF >= 3 { bset = $2 }
    { print }' bset=BND "$1" "$1" >"$2"
}

# Our barrier on QP $mps; sets status (or the reason there is none), relerr,
# iters, wall, cpu.
qp_solve() {
  timed "$solver" -m 4 -d 0 -t "$peer_timeout" "$mps"
  local out z code
  out=$(cat "$tmp/out")
  status=$(sed -n 's/^Status *: \(.*\) ([0-9-]*)$/\1/p' <<<"$out")
  z=$(sed -n 's/^Objective *: \(.*\)$/\1/p' <<<"$out")
  iters=$(sed -n 's/^Iterations *: \([0-9]*\).*/\1/p' <<<"$out")
  relerr=$(relerr "$z")
  q_z=${z:--}
  code=$(sed -n 's/^ZOLVA Error *\([0-9]*\):.*/\1/p' <<<"$out" | head -1)
  if [ -z "$status" ] && [ -n "$code" ]; then
    status="error$code"
    grep -m1 "^ZOLVA Error *$code:" "$tmp/out" >>"$tmp/errors"
  fi
  [ "$wall" = - ] && status=timeout
  status=${status:-error}
}

# QPs whose published optimum is in doubt (the reason is printed with the
# summary below): an optimal answer off it is listed apart, not as wrong.
qp_in_doubt="HUES-MOD"

echo
echo "QP set ($data): our barrier beside clp's barrier; relative error of the objective"
echo "to the published optimum (ours given the objective constant as a column fixed at 1)"
fmt="%-9s %6s %6s %6s | %-13s %7s %5s %7s | %-8s %7s %5s %7s | %5s"
head=$(printf "$fmt" model rows cols offdg "barrier" relerr iters sec "clp" relerr it "clp s" b/clp)
bench_table_start "$head"
for m in "${qp_models[@]}"; do
  bench_model "$m" 7 || continue
  offset=$(awk -v m="$m" '$1 == m { print $8 }' "$targets")
  offdiag=$(awk -v m="$m" '$1 == m { print $6 }' "$targets")
  mps="$tmp/$m.mps"
  if awk -v c="$offset" 'BEGIN { exit !(c + 0 != 0) }'; then
    gzip -dc "$file" >"$tmp/$m.orig.mps"
    with_constant "$tmp/$m.orig.mps" "$mps"
    rm -f "$tmp/$m.orig.mps"
  else
    gzip -dc "$file" >"$mps"
  fi
  qp_solve
  b_sec=$(pick); ok=0
  [ "$status" = optimal ] && awk -v e="$relerr" 'BEGIN { exit !(e != "-" && e + 0 <= 1e-6) }' && ok=1
  line=$(printf "%-9s %6s %6s %6s | %-13s %7s %5s %7s" "$m" \
    "$(awk -v m="$m" '$1 == m { print $2 }' "$targets")" \
    "$(awk -v m="$m" '$1 == m { print $3 }' "$targets")" "$offdiag" \
    "$status" "$relerr" "${iters:--}" "$b_sec")
  rec="$m $ok $wall $cpu"
  result=$(bench_result "$status" "$relerr")
  c_ok=0; c_status=-; c_err=-; c_it=-; c_wall=-; c_cpu=-; c_sec=-; c_z=-
  if [ "$have_clp" = 1 ] && [ -f "$data/quadobj/$m.QPS.gz" ]; then
    gzip -dc "$data/quadobj/$m.QPS.gz" >"$tmp/$m.qps"
    timed clp "$tmp/$m.qps" -barrier
    c_it=$(awk '$2 == "Primal" && $4 == "Dual" && $6 == "Complementarity" { n = $1 + 1 }
      END { print n ? n : "-" }' "$tmp/out")
    last=$(grep ' iterations time ' "$tmp/out" | tail -1)
    z=$(sed -n 's/^Optimal objective \([^ ]*\) - .*/\1/p' <<<"$last")
    c_status=$(awk '{ print tolower($1) }' <<<"$last")
    [ "$wall" = - ] && c_status=timeout
    c_err=$(relerr "$z")
    c_z=${z:--}
    if [ -n "$z" ]; then
      if awk -v e="$c_err" 'BEGIN { exit !(e != "-" && e + 0 <= 1e-6) }'; then c_ok=1
      else c_status+="~"; fi
    fi
    c_wall=$wall; c_cpu=$cpu; c_sec=$(pick)
    rm -f "$tmp/$m.qps"
    bench_record clp "$m" "$([ $c_ok = 1 ] && echo ok || echo fail)" "$c_sec"
  fi
  # Optimal off the published optimum where clp, from its own reader and
  # method, ends at our objective too (to 1e-8), or where the published value
  # is known to be off: that optimum is in doubt, and the answer is recorded
  # apart, not as a wrong answer (the summary below lists it with its reason).
  agree=0
  [[ "$c_status" == optimal* ]] && [ "$c_z" != - ] && [ "$q_z" != - ] &&
    awk -v a="$q_z" -v b="$c_z" 'BEGIN { exit !((a - b) ^ 2 <= 1e-16 * (a ^ 2 > 1 ? a ^ 2 : 1)) }' &&
    agree=1
  if [ "$result" = wrong ] && [ "$status" = optimal ] &&
    { [ $agree = 1 ] || [[ " $qp_in_doubt " == *" $m "* ]]; }; then
    result=doubt
  fi
  bench_record barrier "$m" "$result" "$b_sec"
  line+=$(printf " | %-8s %7s %5s %7s | %5s" "${c_status:--}" "$c_err" "$c_it" "$c_sec" \
    "$(ratio "$b_sec" "$c_sec")")
  echo "$line"
  echo "$rec $c_ok $c_wall $c_cpu ${status// /_} $relerr $offdiag ${c_status// /_} $q_z $c_z $target $offset $agree" \
    >>"$rows_file"
  rm -f "$mps"
done

# Columns: 1 model; 2-4 ours ok wall cpu; 5-7 clp; 8 our status; 9 our
# relative error; 10 off-diagonal entries of Q; 11 clp's status; 12 and 13
# our objective (with the constant) and clp's; 14 the published optimum; 15
# the objective constant; 16 whether clp ends at our objective (1).
awk -v clp="$have_clp" -v indoubt="$qp_in_doubt" '
  BEGIN {
    # Published optima known to be off, with the reason.  The set'"'"'s README:
    # each is the result of one interior-point run with default settings.
    doubt["HUES-MOD"] = "its two rows and a separable Q make the KKT equations two in the row multipliers:" \
      "\n            solved by Newton to residual 1e-14, the file'"'"'s data give 34824463.873, and the exact" \
      "\n            coefficients it rounds to 6 digits (integrals of t^2 and t^4) 34824488.46; the" \
      "\n            published 34824690 is 6.5e-6 and 5.8e-6 above them"
  }
  function sg(t) { return log(t + 1) }
  function mean(k, label) {
    if (!n[k]) { printf "%-26s no model both solved\n", label; return }
    printf "%-26s %2d models both solved: ours %7.3f s, clp %7.3f s, ratio %5.2f\n", label, n[k],
           exp(sa[k] / n[k]) - 1, exp(sb[k] / n[k]) - 1,
           (exp(sa[k] / n[k]) - 1) / (exp(sb[k] / n[k]) - 1) }
  { total++; good += $2; cgood += $5
    # An answer off a published optimum in doubt (see the loop above).
    if ($8 == "optimal" && !$2) {
      agree = $16
      if (agree || ($1 in doubt)) {
        doubtful = doubtful sprintf("  %-9s relative error %s, ours %s%s\n", $1, $9, $12,
                                    agree ? sprintf("; clp says optimal at %s: they agree to 1e-8", $13) : "")
        if ($1 in doubt) doubtful = doubtful "            " doubt[$1] "\n"
      } else {
        wrong = wrong sprintf("  %-9s relative error %s\n", $1, $9)
      }
    }
    if ($11 == "optimal~") cwrong = cwrong " " $1
    if (!$2 && $8 != "optimal") { why[$8]++; if (!($8 in names)) names[$8] = ""; names[$8] = names[$8] " " $1 }
    if (clp && $2 && $5) for (k = 0; k < 2; k++) { n[k]++; sa[k] += sg($(3 + k)); sb[k] += sg($(6 + k)) } }
  END {
    printf "\n%d QPs; optimal within 1e-6 of the published optimum: ours %d", total, good
    if (clp) printf ", clp %d", cgood
    printf "\n"
    for (s in why) printf "  not solved by ours, %s: %d:%s\n", s, why[s], names[s]
    if (wrong != "") printf "WRONG ANSWERS (optimal, but off the optimum):\n%s", wrong
    else printf "no wrong answer (every \"optimal\" within 1e-6 of the optimum, or of an optimum in doubt)\n"
    if (doubtful != "") printf "optimal, off a published optimum that is in doubt:\n%s", doubtful
    if (!clp) exit
    if (cwrong != "") printf "clp says optimal off the optimum (\"~\"):%s\n", cwrong
    printf "shifted geometric means (shift 1 s):\n"
    mean(0, "barrier/clp, wall:")
    mean(1, "barrier/clp, cpu:") }' "$rows_file"
if [ -s "$tmp/errors" ]; then
  echo "our errors (first message of each):"
  sort -u "$tmp/errors" | sed 's/^/  /'
fi
