#!/usr/bin/env bash
# Solves the MIPLIB 3 set (miplib3/: the models of targets.tsv, known optima,
# and of open.tsv, best known values) with zlvsolve at its default parameters
# (Release build) and the installed peers, each model a whole process with a
# time limit, and prints one table row per model: for each solver the
# status, the incumbent's relative error to the known value, the best bound,
# the nodes and the processor seconds; then our time over the fastest
# peer's, and with -C our time over the other tree's.  Peers:
# `cbc` (Debian coinor-cbc, its defaults, `-sec LIMIT -solve`), installed
# with apt-get when missing (bench/setup.sh), and HiGHS (the `highs` program
# or the npm package, bench/setup.sh's bench_highs; its defaults,
# `--time_limit LIMIT`).  A
# benchmark, not a test: nothing asserts on time.  Cbc's limit counts its
# processor seconds, zlvsolve's the wall clock: on a machine busy with other
# work Cbc runs past the limit (a run is killed at twice it and half a
# minute more, "hung" in the table).
#
#   bench/miplib.sh [-t SECONDS] [-j N] [-T THREADS] [-C BUILD] [MODEL ...]
#
#   -t SECONDS  time limit of each solver on each model (default 60)
#   -T THREADS  search threads of zlvsolve (its -j; default: its own default,
#               one per processor); -T 1 matches the peers, which search on
#               one thread
#   -j N        models solved at once (default 3; every solver of a model
#               runs one after the other)
#   -C BUILD    compare with another tree: its build folder's
#               examples/zlvsolve (a Release build) solves each model too,
#               right after ours with the same options ("base" in the
#               table); the last column gives our processor seconds over
#               its, "SLOWER" from 1.3 on where either takes 0.05 s or more
#   MODEL ...   the models to run (default: every model of targets.tsv, then
#               of open.tsv)
#
# Environment: ZOLVA_DATA (folder holding miplib3/, default ../shared/data),
# BENCH_BUILD (build folder, default build-bench), BENCH_JOBS (parallel build
# jobs), NO_PEERS=1 (skip the peers), BENCH_INSTALL=0 (do not install missing
# peers).
#
# Wrong answers are marked "WRONG" in the table and counted at the end: a
# solver whose incumbent is better than the known optimum, or whose best bound
# is worse than it, each by more than 1e-6 relative or, for a value listed
# with decimals, by more than half a unit of its last decimal (danoint's
# 65.67 stands for 65.6667), so an optimum reported away from the known one
# by more than the gap it stops at; or a solver that calls a
# model of targets.tsv infeasible.  The open models' values are not proven,
# so only an infeasible verdict counts there.  A solver that dies (signal,
# error exit) shows "crash"; one that outlives twice its limit is killed and
# shows "hung".  Times are processor seconds (user and system) of the whole
# process, reading the uncompressed MPS file included: on a loaded machine
# the wall clock measures the load as much as the solver.  The summary
# counts each solver's verdicts and gives the geometric means of the times
# shifted by 1 s over the models every solver finished (optimal, not
# wrong), and over those each pair did; a pair's ratio is that of the means
# with the shift kept (1 s + time), the stricter reading when most models
# take well under a second.
set -uo pipefail
cd "$(dirname "$0")/.."

limit=60
at_once=3
threads=
base_build=
while [ $# -gt 0 ]; do
  case "$1" in
    -t) limit=${2:-}; shift 2 ;;
    -C) base_build=${2:-}; shift 2 ;;
    -j) at_once=${2:-}; shift 2 ;;
    -T) threads=${2:-}; shift 2 ;;
    -h | --help) sed -n '2,/^set -uo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    --) shift; break ;;
    -*) echo "miplib.sh: unknown option $1 (try -h)" >&2; exit 2 ;;
    *) break ;;
  esac
done
if ! awk -v t="$limit" 'BEGIN { exit !(t ~ /^[0-9]+(\.[0-9]+)?$/ && t > 0) }'; then
  echo "miplib.sh: -t takes a number of seconds above 0, not '$limit'" >&2
  exit 2
fi
if ! [[ "$at_once" =~ ^[1-9][0-9]*$ ]]; then
  echo "miplib.sh: -j takes a whole number of models, 1 or more, not '$at_once'" >&2
  exit 2
fi
if [ -n "$threads" ] && ! [[ "$threads" =~ ^[1-9][0-9]*$ ]]; then
  echo "miplib.sh: -T takes a whole number of threads, 1 or more, not '$threads'" >&2
  exit 2
fi

# shellcheck source=bench/setup.sh
. bench/setup.sh
bench_set=miplib3
bench_setup miplib.sh zlvsolve
solver="$build/examples/zlvsolve"
base_solver=
if [ -n "$base_build" ]; then
  base_solver="$base_build/examples/zlvsolve"
  if [ ! -x "$base_solver" ]; then
    echo "miplib.sh: $base_solver not found (build it: cmake --build $base_build --target zlvsolve)" >&2
    exit 2
  fi
fi
# A run is killed after twice its limit and half a minute more.
peer_timeout=$(awk -v t="$limit" 'BEGIN { print 2 * t + 30 }')
# The table and the records of bench/all.sh take the clock of BENCH_CLOCK
# (cpu, the processor seconds of the process, or wall; default cpu).
clock="${BENCH_CLOCK:-cpu}"
case "$clock" in wall | cpu) ;; *) echo "miplib.sh: BENCH_CLOCK is wall or cpu" >&2; exit 1 ;; esac

bench_mip_peers miplib.sh
solvers=(zolva)
[ -n "$base_solver" ] && solvers+=(base)
[ $have_cbc = 1 ] && solvers+=(cbc)
[ $have_highs = 1 ] && solvers+=(highs)

# The models: the arguments, else targets.tsv then open.tsv.  kind[m] is
# "known" (a proven optimum) or "open"; value[m] the optimum or best known.
declare -A kind value
while read -r m v; do kind[$m]=known; value[$m]=$v; done \
  < <(awk -F'\t' 'NR > 1 { print $1, $NF }' "$targets")
if [ -f "$data/open.tsv" ]; then
  while read -r m v; do kind[$m]=open; value[$m]=$v; done \
    < <(awk -F'\t' 'NR > 1 { print $1, $5 }' "$data/open.tsv")
fi
if [ $# -gt 0 ]; then models=("$@"); else
  mapfile -t models < <(awk 'NR > 1 { print $1 }' "$targets"
                        [ -f "$data/open.tsv" ] && awk 'NR > 1 { print $1 }' "$data/open.tsv")
fi

# The number after the last line start that matches the sed pattern $1.
last_number() { sed -n "s/^$1\([-0-9.eE+]*\)\$/\1/p" "$tmp/out" | tail -1; }
# A peer's objective, bound and nodes after the line starts $1, $2 and $3.
peer_fields() { obj=$(last_number "$1"); bound=$(last_number "$2"); nodes=$(last_number "$3"); }

# The fields of one run from its exit code (in rc) and output: state
# (optimal, opt-gap, limit, infeasible, unbounded, failed, crash, hung), obj and
# bound ("-" when none), nodes.  One parser per solver; ours says opt-gap
# for an optimum within the gap tolerance (status 102).
parse_zolva() {
  obj=$(sed -n 's/^Objective *: \([-0-9.eE+]*\)$/\1/p' "$tmp/out")
  bound=$(sed -n 's/^Best bound *: \([-0-9.eE+]*\)$/\1/p' "$tmp/out")
  nodes=$(sed -n 's/^Nodes *: \([0-9]*\).*/\1/p' "$tmp/out")
  case "$rc" in
    0) state=optimal
       # Stopped at the relative or absolute gap tolerance: said apart.
       grep -q '^Status .*(102)$' "$tmp/out" && state=opt-gap ;;
    4) state=infeasible ;; 5) state=unbounded ;; 6) state=limit ;;
    1 | 2 | 3) state=failed ;; *) state=crash ;;
  esac
}
parse_cbc() {
  local result
  result=$(sed -n 's/^Result - //p' "$tmp/out" | tail -1)
  peer_fields 'Objective value: *' 'Lower bound: *' 'Enumerated nodes: *'
  case "$result" in
    "Optimal solution found"*) state=optimal; bound=${bound:-$obj} ;;
    *infeasible*) state=infeasible ;;
    *unbounded*) state=unbounded ;;
    Stopped*) state=limit ;;
    *) state=failed ;;
  esac
  [ "$rc" -gt 128 ] && state=crash
  # Cbc prints the objective line with no solution too: only keep it with one.
  grep -q 'No feasible solution found' "$tmp/out" && obj=
}
parse_highs() {
  local status
  status=$(sed -n 's/^Model *status *: *//p' "$tmp/out" | tail -1)
  peer_fields ' *Primal bound *: *' ' *Dual bound *: *' ' *Nodes *: *'
  case "$status" in
    Optimal) state=optimal ;; Infeasible) state=infeasible ;;
    Unbounded | "Primal infeasible or unbounded") state=unbounded ;;
    "Time limit reached"*) state=limit ;; *) state=failed ;;
  esac
  [ "$rc" -gt 128 ] && state=crash
}

# Solver $1 on the MPS file $2 within the limit; sets state, obj, bound,
# nodes, wall and cpu (user plus system seconds).
run_solver() {
  local TIMEFORMAT='%3R %3U %3S' name=$1 w u s
  case "$1" in
    zolva) set -- "$solver" -q -t "$limit" ${threads:+-j "$threads"} "$2" ;;
    base) set -- "$base_solver" -q -t "$limit" ${threads:+-j "$threads"} "$2" ;;
    cbc) set -- cbc "$2" -sec "$limit" -solve -quit ;;
    highs) bench_highs_model "$2"
           set -- "${highs_cmd[@]}" --time_limit "$limit" --model_file "$highs_file" ;;
  esac
  { time timeout "$peer_timeout" "$@" >"$tmp/out" 2>&1 </dev/null; } 2>"$tmp/time"
  rc=$?
  read -r w u s < <(tail -1 "$tmp/time")
  bench_highs_time
  wall=$w
  cpu=$(awk -v u="$u" -v s="$s" 'BEGIN { printf "%.3f", u + s }')
  case "$name" in zolva | base) parse_zolva ;; cbc) parse_cbc ;; highs) parse_highs ;; esac
  [ "$rc" = 124 ] && state=hung
  obj=${obj:--}
  bound=${bound:--}
  nodes=${nodes:--}
}

# Whether the run of the fields above is wrong on model $1 (see the head).
is_wrong() {
  case "$state" in
    infeasible | unbounded) return 0 ;;
  esac
  [ "${kind[$1]}" = known ] || return 1
  awk -v z="$obj" -v b="$bound" -v t="${value[$1]}" 'BEGIN {
    s = t < 0 ? -t : t; if (s < 1) s = 1; tol = 1e-6 * s
    # A value printed with d decimals is known to half a unit of the last.
    if (match(t, /\.[0-9]+$/)) { r = 0.5 * 10 ^ -(RLENGTH - 1); if (r > tol) tol = r }
    exit !((z != "-" && z < t - tol) || (b != "-" && b > t + tol)) }'
}

# Solves model $1 with every solver; writes its table line to $tmp/res/$1.line
# and its record (model, then per solver: finished 0/1, wrong 0/1, seconds,
# nodes, state) to $tmp/res/$1.rec.  Runs in a subshell of its own.
solve_model() {
  local m=$1 mps line rec s wrong ok
  tmp="$tmp/run.$m"
  mkdir -p "$tmp"
  mps="$tmp/$m.mps"
  gzip -dc "$data/$m.mps.gz" >"$mps"
  target=${value[$m]}
  line=$(printf "%-9s %-5s" "$m" "${kind[$m]}")
  rec="$m"
  local secs=()
  for s in "${solvers[@]}"; do
    run_solver "$s" "$mps"
    wrong=0
    is_wrong "$m" && wrong=1
    ok=0
    case "$state" in optimal | opt-gap) [ $wrong = 0 ] && ok=1 ;; esac
    local shown=$state
    [ $wrong = 1 ] && shown="$state WRONG"
    local err=- shown_bound=-
    [ "$obj" = - ] || err=$(relerr "$obj")
    [ "$bound" = - ] || shown_bound=$(printf '%.8g' "$bound")
    line+=$(printf " | %-16s %8s %14s %9s %7s" "$shown" "$err" "$shown_bound" "$nodes" "$cpu")
    rec+=" $ok $wrong $cpu $nodes $state"
    local result=fail
    [ $ok = 1 ] && result=ok
    [ $wrong = 1 ] && result=wrong
    local t="$wall"
    [ "$clock" = cpu ] && t="$cpu"
    bench_record "$s" "$m" $result "$t"
    secs+=("$t")
  done
  # The peers' times follow ours and the other tree's.
  local first_peer=1
  [ -n "$base_solver" ] && first_peer=2
  if [ ${#secs[@]} -gt $first_peer ]; then
    local fastest
    fastest=$(printf '%s\n' "${secs[@]:$first_peer}" | sort -g | head -1)
    line+=$(printf " | %6s" "$(ratio "${secs[0]}" "$fastest")")
  fi
  if [ -n "$base_solver" ]; then
    local r mark=
    r=$(ratio "${secs[0]}" "${secs[1]}")
    awk -v r="$r" -v a="${secs[0]}" -v b="${secs[1]}" \
      'BEGIN { exit !(r != "-" && r >= 1.3 && (a >= 0.05 || b >= 0.05)) }' && mark=SLOWER
    line+=$(printf " | %6s %-6s" "$r" "$mark")
  fi
  echo "$line" >"$tmp/../res/$m.line"
  echo "$rec" >"$tmp/../res/$m.rec"
  rm -rf "$tmp"
}

head=$(printf "%-9s %-5s" model value)
for s in "${solvers[@]}"; do
  head+=$(printf " | %-16s %8s %14s %9s %7s" "$s" relerr "best bound" nodes "cpu s")
done
n_peers=$((${#solvers[@]} - 1))
[ -n "$base_solver" ] && n_peers=$((n_peers - 1))
[ $n_peers -gt 0 ] && head+=$(printf " | %6s" "t/peer")
[ -n "$base_solver" ] && head+=$(printf " | %6s %-6s" "t/base" mark)
echo "MIPLIB 3, ${#models[@]} models, time limit ${limit} s per solver and model," \
  "$at_once models at once; processor seconds (user and system) of the whole process"
[ -n "$base_solver" ] && echo "base: $base_solver"
echo "zlvsolve search threads: ${threads:-its default}"
echo "relerr: incumbent against the known optimum (open models: the best known value)"
echo "$head"
printf '%*s\n' ${#head} '' | tr ' ' '-'
mkdir -p "$tmp/res"

# Solves the models, at most $at_once at a time, printing each row in the
# order of the list as soon as it and every row before it are done.
next_print=0
print_ready() {
  while [ $next_print -lt ${#models[@]} ]; do
    local m=${models[$next_print]}
    if [ -z "${kind[$m]:-}" ] || [ ! -f "$data/$m.mps.gz" ]; then
      echo "$m: not in targets.tsv or open.tsv, or $data/$m.mps.gz missing" >&2
    elif [ -f "$tmp/res/$m.rec" ]; then
      cat "$tmp/res/$m.line"
    else
      return
    fi
    next_print=$((next_print + 1))
  done
}
running=0
for m in "${models[@]}"; do
  [ -n "${kind[$m]:-}" ] && [ -f "$data/$m.mps.gz" ] || continue
  if [ $running -ge "$at_once" ]; then
    wait -n
    running=$((running - 1))
    print_ready
  fi
  solve_model "$m" &
  running=$((running + 1))
done
wait
print_ready

# The counts, and the shifted geometric means over the models every solver
# finished and over those each pair finished.
cat "$tmp"/res/*.rec 2>/dev/null | awk -v names="${solvers[*]}" '
  function lg(x) { return log(x + 1) }
  { total++
    for (s = 1; s <= ns; s++) {
      k = 2 + 5 * (s - 1); ok[s] += $k; wrong[s] += $(k + 1); state[s, $(k + 4)]++
      fin[s] = $k; sec[s] = $(k + 2)
    }
    all = 1
    for (s = 1; s <= ns; s++) all = all && fin[s]
    if (all) { nall++; for (s = 1; s <= ns; s++) gall[s] += lg(sec[s]) }
    for (s = 2; s <= ns; s++) if (fin[1] && fin[s]) { npair[s]++; p1[s] += lg(sec[1]); ps[s] += lg(sec[s]) }
    if ($3) wrongs = wrongs " " $1 }
  BEGIN { ns = split(names, name, " ") }
  END {
    printf "\n%d models\n", total
    for (s = 1; s <= ns; s++)
      printf "%-6s optimal %2d (at the gap tolerance %d), limit %2d, infeasible %d, failed/crash/hung %d, WRONG %d\n", name[s],
             ok[s], state[s, "opt-gap"], state[s, "limit"], state[s, "infeasible"],
             state[s, "failed"] + state[s, "crash"] + state[s, "hung"], wrong[s]
    if (nall) {
      printf "shifted (1 s) geometric mean over the %d models every solver finished:", nall
      for (s = 1; s <= ns; s++) printf " %s %.2f s", name[s], exp(gall[s] / nall) - 1
      printf "\n"
    }
    for (s = 2; s <= ns; s++) if (npair[s])
      printf "%s vs %s over the %d models both finished: %.2f s vs %.2f s; with the shift %.2f s vs %.2f s, ratio %.2f\n",
             name[1], name[s], npair[s], exp(p1[s] / npair[s]) - 1, exp(ps[s] / npair[s]) - 1,
             exp(p1[s] / npair[s]), exp(ps[s] / npair[s]), exp((p1[s] - ps[s]) / npair[s])
    if (wrongs != "") printf "our wrong answers:%s\n", wrongs }'
if [ -n "$base_solver" ]; then
  slower=$(cd "$tmp/res" && grep -l 'SLOWER' -- *.line 2>/dev/null | sed 's/\.line$//' | tr '\n' ' ')
  echo "against base, 1.3 times its processor seconds or more: ${slower:-none}"
fi
