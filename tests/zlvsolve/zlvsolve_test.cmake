# The example solver as a user meets it: each case runs zlvsolve with its
# arguments and checks the exit code, standard output and standard error.
# Every case that fails also runs with -q: its errors must read the same.
# Input: ZLVSOLVE (the program), DATA (tests/data), HERE (this folder), WORK
# (a scratch folder).
cmake_policy(SET CMP0057 NEW)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/dir.mps")
file(WRITE "${WORK}/empty.mps" "")
file(WRITE "${WORK}/junk.mps" "hello world\n")
file(WRITE "${WORK}/plain.mps.gz" "NAME plain text under a compressed name\n")
file(WRITE "${WORK}/cut.mps" "NAME cut\nROWS\n N obj\n L r\nCOLUMNS\n x obj 1 r 1\nRHS\n rhs r 4\n")
# A covering model that takes the dual simplex some 60 iterations: 60 rows
# sum x_j >= 1 over the columns j that cover row i, 120 columns of cost 1 + j % 7.
set(cover "NAME cover\nROWS\n N obj\n")
foreach(i RANGE 59)
  string(APPEND cover " G r${i}\n")
endforeach()
string(APPEND cover "COLUMNS\n")
foreach(j RANGE 119)
  math(EXPR cost "1 + ${j} % 7")
  math(EXPR a "${j} % 60")
  math(EXPR b "(${j} * 7 + 3) % 60")
  math(EXPR c "(${j} * 13 + 5) % 60")
  string(APPEND cover " x${j} obj ${cost} r${a} 1\n x${j} r${b} 1\n")
  if(NOT c EQUAL a AND NOT c EQUAL b)
    string(APPEND cover " x${j} r${c} 1\n")
  endif()
endforeach()
string(APPEND cover "RHS\n")
foreach(i RANGE 59)
  string(APPEND cover " rhs r${i} 1\n")
endforeach()
string(APPEND cover "ENDATA\n")
file(WRITE "${WORK}/cover.mps" "${cover}")
# A QP whose Q has a cross term: min x + y + 1/2 (x² + 2xy + 2y²) over
# x + 2y >= 1 is 0.5 at (-1, 1); without the cross term it would be 0.75.
file(WRITE "${WORK}/cross.mps" "NAME cross\nROWS\n N obj\n G r\nCOLUMNS\n x obj 1 r 1\n"
  " y obj 1 r 2\nRHS\n rhs r 1\nBOUNDS\n LO bnd x -10\n LO bnd y -10\nQMATRIX\n x x 1\n"
  " x y 1\n y x 1\n y y 2\nENDATA\n")

# zlvsolve ARGS... ; checks CODE, OUT (regex on stdout), ERR (regex on stderr;
# "" means stderr must be empty).
function(check name)
  cmake_parse_arguments(C "" "CODE;OUT;ERR" "ARGS" ${ARGN})
  execute_process(COMMAND "${ZLVSOLVE}" ${C_ARGS} WORKING_DIRECTORY "${WORK}"
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(bad "")
  if(NOT code EQUAL C_CODE)
    string(APPEND bad " exit code ${code}, expected ${C_CODE};")
  endif()
  if(DEFINED C_OUT AND NOT out MATCHES "${C_OUT}")
    string(APPEND bad " stdout does not match '${C_OUT}';")
  endif()
  # ERR "" leaves C_ERR undefined and lists ERR among the keywords without
  # a value.
  if("ERR" IN_LIST C_KEYWORDS_MISSING_VALUES)
    if(NOT err STREQUAL "")
      string(APPEND bad " stderr not empty;")
    endif()
  elseif(DEFINED C_ERR AND NOT err MATCHES "${C_ERR}")
    string(APPEND bad " stderr does not match '${C_ERR}';")
  endif()
  if(NOT C_CODE EQUAL 0 AND NOT C_ARGS MATCHES "^-q;")
    execute_process(COMMAND "${ZLVSOLVE}" -q ${C_ARGS} WORKING_DIRECTORY "${WORK}"
      RESULT_VARIABLE quiet_code OUTPUT_VARIABLE quiet_out ERROR_VARIABLE quiet_err)
    if(NOT quiet_err STREQUAL err OR NOT quiet_code EQUAL code)
      string(APPEND bad " with -q: exit ${quiet_code}, stderr '${quiet_err}';")
    endif()
  endif()
  if(bad)
    message(SEND_ERROR "${name}:${bad}\n--- stdout:\n${out}\n--- stderr:\n${err}")
  endif()
endfunction()

# Results: what the model is, the objective only for a feasible solution.
check(optimal ARGS ${DATA}/afiro.mps CODE 0
  OUT "Result      : optimal\nObjective   : -464\\.75314" ERR "")
# A QP goes to the barrier, with presolve and without.
foreach(presolve 1 0)
  check(qp_presolve_${presolve} ARGS -p ${presolve} cross.mps CODE 0
    OUT "Result      : optimal\nObjective   : 0\\.500000[0-9]*\n" ERR "")
endforeach()
# Its solution has no basis: written as a listing of its values, the row's
# dual 1 among them; the outputs that need a basis are refused before the
# solve.
check(qp_listing ARGS -q -o cross.txt cross.mps CODE 0 ERR "")
file(READ "${WORK}/cross.txt" listing)
if(NOT listing MATCHES "Column values and reduced costs:\nx +-0\\.9999[0-9]*[^\n]*\ny +(1|0\\.9999)[^\n]*\n\nRow slacks and duals:\nr +[^ ]+ (1|0\\.9999)")
  message(SEND_ERROR "qp_listing: unexpected listing:\n${listing}")
endif()
check(qp_binary_refused ARGS -o cross.bin cross.mps CODE 2 ERR "quadratic model's solution is written as \\.txt")
check(qp_basis_refused ARGS -w cross.bas cross.mps CODE 2 ERR "has no basis to write")
# So has an LP's barrier solution without crossover: its listing holds
# afiro's values, the outputs that need a basis are refused before the solve.
check(barrier_listing ARGS -q -m 4 -x -1 -o afiro_barrier.txt ${DATA}/afiro.mps CODE 0 ERR "")
file(READ "${WORK}/afiro_barrier.txt" listing)
if(NOT listing MATCHES "-464\\.75[0-9]*" OR NOT listing MATCHES "Row slacks and duals:")
  message(SEND_ERROR "barrier_listing: unexpected listing:\n${listing}")
endif()
foreach(out "-o;afiro.bin" "-o;afiro.vec" "-w;afiro.bas")
  list(GET out 1 name)
  check(barrier_refuses_${name} ARGS -m 4 -x none ${out} ${DATA}/afiro.mps CODE 2
    ERR "barrier's solution without crossover has no basis")
endforeach()
# The verdict is said once; the method's status below it agrees with it
# (the dual simplex names its dual problem).
foreach(case "infeasible;4;infeasible: no point[^\n]*;infeasible \\(2\\)|dual simplex: dual unbounded \\(3\\)"
              "unbounded;5;(no finite optimum: the model is unbounded|unbounded: the objective improves)[^\n]*;unbounded \\(3\\)|dual simplex: dual infeasible \\(2\\)")
  list(GET case 0 model)
  list(GET case 1 code)
  list(GET case 2 result)
  list(GET case 3 status)
  # The barrier presolves even with -p 0: its proof is settled by the dual
  # simplex, so that the exit code says which.
  foreach(method 0 1 2 4)
    check(${model}_m${method} ARGS -m ${method} ${HERE}/${model}.mps CODE ${code}
      OUT "Result      : ${result}\nObjective   : none\nStatus      : (${status})\n" ERR "")
  endforeach()
endforeach()
# Models that presolve cannot prove: the barrier ends without an optimum.
# An LP's verdict is proved by the dual simplex; a QP's is the barrier's own.
# x + 2y >= 3 and 2x + y >= 3 need x + y >= 2, which the third row forbids.
file(WRITE "${WORK}/sum_inf.lp" "Minimize\n obj: x + y\nSubject To\n c1: x + 2 y >= 3\n"
  " c2: 2 x + y >= 3\n c3: x + y <= 1.5\nEnd\n")
file(WRITE "${WORK}/sum_inf_qp.lp" "Minimize\n obj: x + [ x ^ 2 + y ^ 2 ]\nSubject To\n"
  " c1: x + 2 y >= 3\n c2: 2 x + y >= 3\n c3: x + y <= 1.5\nEnd\n")
file(WRITE "${WORK}/ray_qp.lp" "Minimize\n obj: - x - y + [ x ^ 2 ]\nSubject To\n"
  " c1: x + 2 y >= 3\n c2: 2 x - y <= 3\nEnd\n")
foreach(case "sum_inf.lp;4;infeasible: no point[^\n]*;dual simplex: dual unbounded \\(3\\)"
              "sum_inf_qp.lp;4;infeasible: the barrier finds no point[^\n]*;[^\n]*\\(3[246]\\)"
              "ray_qp.lp;5;no finite optimum: the barrier[^\n]*;[^\n]*\\(3[35]\\)")
  list(GET case 0 model)
  list(GET case 1 code)
  list(GET case 2 result)
  list(GET case 3 status)
  foreach(crossover 1 -1)
    check(barrier_${model}_x${crossover} ARGS -m 4 -x ${crossover} ${model} CODE ${code}
      OUT "Result      : ${result}\nObjective   : none\nStatus      : ${status}\n" ERR "")
  endforeach()
endforeach()
# A QP whose equality rows contradict each other: presolve proves it
# infeasible or unbounded, and the barrier run without presolve that
# follows says which (it once called such a point optimal).
file(WRITE "${WORK}/contradicting_qp.lp" "Minimize\n obj: [ x ^ 2 ]\nSubject To\n c1: x = 1\n"
  " c2: x = 2\nBounds\n x free\nEnd\n")
foreach(presolve 1 0)
  check(contradicting_qp_p${presolve} ARGS -p ${presolve} contradicting_qp.lp CODE 4
    OUT "Result      : infeasible: the barrier finds no point[^\n]*\nObjective   : none\nStatus      : primal infeasible \\(32\\)\n"
    ERR "")
endforeach()
# Bounds that contradict each other make an infeasible model, with or
# without presolve, from either file type.
file(WRITE "${WORK}/crossed.lp" "Minimize\n obj: x + y\nSubject To\n c: x + y >= 1\nBounds\n x >= 5\n x <= 2\nEnd\n")
file(WRITE "${WORK}/crossed.mps" "NAME crossed\nROWS\n N obj\n G c\nCOLUMNS\n x obj 1 c 1\n y obj 1 c 1\nRHS\n rhs c 1\nBOUNDS\n LO bnd y 3\n UP bnd y 1\nENDATA\n")
foreach(case "crossed.lp;x;5;2" "crossed.mps;y;3;1")
  list(GET case 0 file)
  list(GET case 1 column)
  list(GET case 2 lower)
  list(GET case 3 upper)
  foreach(presolve 0 1)
    check(contradictory_bounds_${file}_p${presolve} ARGS -p ${presolve} ${file} CODE 4
      OUT "Result      : infeasible: column '${column}' has lower bound ${lower} above its upper bound ${upper}\nObjective   : none\n"
      ERR "")
  endforeach()
endforeach()
# So does an integer column fixed at a fraction.
file(WRITE "${WORK}/fixed_fraction.lp" "Minimize\n obj: x + y\nSubject To\n c: x + y >= 1\nBounds\n x = 2.5\nGeneral\n x\nEnd\n")
foreach(presolve 0 1)
  check(fixed_fraction_p${presolve} ARGS -p ${presolve} fixed_fraction.lp CODE 4
    OUT "Result      : infeasible: column 'x' is integer but fixed at 2\\.5\nObjective   : none\n" ERR "")
endforeach()
check(solved_cover ARGS -q cover.mps CODE 0 OUT "Result      : optimal\nObjective   : " ERR "")
check(iteration_limit ARGS -q -i 30 cover.mps CODE 6
  OUT "Result      : stopped by the iteration limit, before a feasible solution was found\nDual bound  : [^\n]*not the value of a solution\\)\nStatus      : dual simplex: iteration limit exceeded, dual feasible \\(5\\)\n"
  ERR "")
check(bad_iterations ARGS -i x cover.mps CODE 2 OUT "^$" ERR "-i takes a whole number")
file(ARCHIVE_CREATE OUTPUT "${WORK}/afiro.mps.gz" PATHS "${DATA}/afiro.mps"
  FORMAT raw COMPRESSION GZip)
check(compressed ARGS -q afiro.mps.gz CODE 0 OUT "Objective   : -464\\.75314" ERR "")

# Options.
check(help ARGS --help CODE 0 OUT "usage: zlvsolve.*Exit codes: 0 optimal" ERR "")
check(short_help ARGS -h CODE 0 OUT "usage: zlvsolve" ERR "")
check(version ARGS --version CODE 0 OUT "^zlvsolve \\(Zolva library [0-9]+\\.[0-9]+\\.[0-9]+\\)\n$" ERR "")
check(unknown_option ARGS -z ${DATA}/afiro.mps CODE 2 OUT "^$" ERR "unknown option -z")
check(negative_time ARGS -t -5 ${DATA}/afiro.mps CODE 2 OUT "^$" ERR "-t takes a number of seconds")
check(bad_method ARGS -m -1 ${DATA}/afiro.mps CODE 2 OUT "^$"
  ERR "-m takes a whole number from 0 to 4 or a name \\(auto, primal, dual, network, barrier\\), not '-1'")
check(bad_method_name ARGS -m simplex ${DATA}/afiro.mps CODE 2 OUT "^$" ERR "-m takes a whole number")
check(bad_display ARGS -d 3 ${DATA}/afiro.mps CODE 2 OUT "^$" ERR "-d takes a whole number from 0 to 2")
check(bad_presolve ARGS -p 2 ${DATA}/afiro.mps CODE 2 OUT "^$" ERR "-p takes a whole number from 0 to 1")
check(no_presolve ARGS -q -p 0 ${DATA}/afiro.mps CODE 0 OUT "Objective   : -464\\.75314" ERR "")
check(missing_value ARGS -t CODE 2 ERR "option needs a value: -t")
check(no_model ARGS CODE 2 ERR "no model file given")
check(primal ARGS -q -m 1 ${DATA}/afiro.mps CODE 0 OUT "Objective   : -464\\.75314" ERR "")
check(network_method ARGS -q -m 3 ${DATA}/afiro.mps CODE 0 OUT "Objective   : -464\\.75314" ERR "")
# Network files solve by the network simplex (DIMACS, NET); the LP options
# do not apply to them.
check(dimacs_file ARGS ${DATA}/seed.min CODE 0
  OUT "Network [^\n]*seed.min: 3 nodes, 3 arcs[^\n]*\n.*Result      : optimal\nObjective   : 2001\n" ERR "")
check(net_file ARGS -q ${DATA}/seed.net CODE 0 OUT "Result      : optimal\nObjective   : 5\\.6\n" ERR "")
check(network_file_lp_option ARGS -b x.bas ${DATA}/seed.min CODE 2 OUT "^$"
  ERR "-m, -b, -s and -r apply to LP and MIP models, not to network files")
# A network's flows and basis are written; other solution files are refused
# before the solve.
check(network_outputs ARGS -q -o flows.txt -w net.bas ${DATA}/seed.min CODE 0 OUT "Objective   : 2001\n"
  ERR "^Default arc  names a1, a2 \\.\\.\\. being created\\.\nDefault node names")
file(READ "${WORK}/flows.txt" flows)
if(NOT flows MATCHES "Objective   : 2001\n\nArc +From +To +Flow\n(a?[0-9]+ +[0-9]+ +[0-9]+ +[-0-9.e+]+\n)+$")
  message(SEND_ERROR "network_outputs: flows.txt reads '${flows}'")
endif()
file(READ "${WORK}/net.bas" net_basis)
if(NOT net_basis MATCHES "^NAME.*ENDATA")
  message(SEND_ERROR "network_outputs: net.bas reads '${net_basis}'")
endif()
check(network_bad_output ARGS -o flows.vec ${DATA}/seed.min CODE 2 OUT "^$"
  ERR "-o 'flows\\.vec': a network's flows are written as \\.txt")
check(barrier_method ARGS -q -m 4 ${DATA}/afiro.mps CODE 0
  OUT "Result      : optimal\nObjective   : -464\\.75314")
# Without crossover the answer is the barrier's own, optimal within its
# tolerance; with the dual crossover it is a vertex as with the primal.
check(barrier_no_crossover ARGS -q -m 4 -x -1 ${DATA}/afiro.mps CODE 0
  OUT "Result      : optimal\nObjective   : -464\\.7531")
check(barrier_dual_crossover ARGS -q -m 4 -x 2 ${DATA}/afiro.mps CODE 0
  OUT "Result      : optimal\nObjective   : -464\\.75314")
check(bad_crossover ARGS -x 3 ${DATA}/afiro.mps CODE 2 OUT "^$"
  ERR "-x takes a whole number from -1 to 2 or a name \\(none, primal, dual\\), not '3'")
# Methods and crossovers by name, as by number.
check(barrier_by_name ARGS -q -m barrier -x none ${DATA}/afiro.mps CODE 0
  OUT "Result      : optimal\nObjective   : -464\\.7531[^\n]*\nStatus      : [^\n]*\nIterations  : [0-9]+ barrier, 0 simplex")
check(dual_crossover_by_name ARGS -q -m barrier -x dual ${DATA}/afiro.mps CODE 0
  OUT "Objective   : -464\\.75314")
check(dual_by_name ARGS -q -m dual ${DATA}/afiro.mps CODE 0 OUT "Objective   : -464\\.75314")
# A model with a quadratic objective goes to the barrier whatever -m says:
# min x^2 + y^2 - 2x - 4y over x + y <= 2, x, y >= 0 has its optimum -4.5 at
# (0.5, 1.5).
file(WRITE "${WORK}/qp.mps" "NAME qp\nROWS\n N obj\n L cap\nCOLUMNS\n x obj -2 cap 1\n y obj -4 cap 1\nRHS\n rhs cap 2\nQMATRIX\n x x 2\n y y 2\nENDATA\n")
foreach(method 0 dual)
  check(qp_m${method} ARGS -q -m ${method} qp.mps CODE 0
    OUT "Result      : optimal\nObjective   : -4\\.(5|4999)[^\n]*\nStatus      : [^\n]*\nIterations  : [0-9]+ barrier")
endforeach()

# Model files that cannot be read: the file is named and the fault said.
check(missing_file ARGS absent.mps CODE 3 OUT "^$" ERR "cannot open model file 'absent.mps'")
check(directory ARGS dir.mps CODE 3 OUT "^$" ERR "'dir.mps' is a directory")
check(empty_file ARGS empty.mps CODE 3 OUT "^$" ERR "'empty.mps' is empty")
check(not_mps ARGS junk.mps CODE 3
  ERR "Line 1: No NAME section\\.\nzlvsolve: 'junk.mps' is not an MPS file")
check(not_gzip ARGS plain.mps.gz CODE 3
  ERR "^ZOLVA Error  1425: Could not read file 'plain.mps.gz': the file is not in gzip or compress \\(\\.Z\\) format\\.\nzlvsolve: cannot read model file 'plain.mps.gz'\n$")
# Warnings of the reader go to standard error, also under -q.
check(no_endata ARGS -q cut.mps CODE 0 OUT "Result      : optimal" ERR "'ENDATA' missing")

# LP files, plain and compressed.
file(WRITE "${WORK}/small.lp" "Maximize\n profit: 3 x + 2 y\nSubject To\n cap: x + y <= 4\n mix: x + 3 y <= 6\n x <= 3\nEnd\n")
file(ARCHIVE_CREATE OUTPUT "${WORK}/small.lp.gz" PATHS "${WORK}/small.lp" FORMAT raw COMPRESSION GZip)
check(lp_file ARGS -q small.lp CODE 0 OUT "Result      : optimal\nObjective   : 11\n" ERR "")
check(lp_file_compressed ARGS -q small.lp.gz CODE 0 OUT "Objective   : 11\n" ERR "")

# Mixed-integer models: the result in plain words, the incumbent, the best
# bound, the gap, the nodes; infeasible and unbounded models.
file(WRITE "${WORK}/knap.lp" "Maximize\n v: 5 a + 4 b + 3 c + 7 d\nSubject To\n w: 2 a + 3 b + c + 4 d <= 6\nBinaries\n a b c d\nEnd\n")
check(mip_optimal ARGS -q knap.lp CODE 0
  OUT "Result      : optimal\nObjective   : 12\nBest bound  : 12\nGap         : 0\\.00%\nStatus      : integer optimal solution \\(101\\)\nNodes       : [0-9]+ \\(0 left\\)\n"
  ERR "")
check(mip_log ARGS knap.lp CODE 0 OUT "   Node  Left     Objective  IInf  Best Integer" ERR "")
# A MIP start file and a priority order file: the start is the first
# incumbent; a bad file stops before the solve.
file(WRITE "${WORK}/knap.mst" "NAME knap\n    a 1\n    b 0\n    c 0\n    d 1\nENDATA\n")
file(WRITE "${WORK}/knap.ord" "NAME knap\n UP d 5\n DN b 1\nENDATA\n")
file(WRITE "${WORK}/bad.ord" "NAME knap\n UX d 5\nENDATA\n")
check(mip_start_and_order ARGS -s knap.mst -r knap.ord knap.lp CODE 0
  OUT "MIP start values provide initial solution\\..*Objective   : 12\n" ERR "")
check(mip_bad_order ARGS -r bad.ord knap.lp CODE 3
  ERR "Unrecognized direction 'UX'.*could not read the priority order file 'bad\\.ord'")
# The search's threads: from one to one per processor the process may run
# on, as the parameter takes them; more are refused before the solve, with
# that range.
execute_process(COMMAND nproc OUTPUT_VARIABLE processors OUTPUT_STRIP_TRAILING_WHITESPACE)
check(mip_one_thread ARGS -q -j 1 knap.lp CODE 0 OUT "Result      : optimal\nObjective   : 12\n" ERR "")
check(mip_all_threads ARGS -q -j ${processors} knap.lp CODE 0 OUT "Objective   : 12\n" ERR "")
math(EXPR too_many "${processors} + 1")
check(mip_too_many_threads ARGS -j ${too_many} knap.lp CODE 2 OUT "^$"
  ERR "^zlvsolve: -j takes a whole number from 1 to ${processors}, not '${too_many}'\n$")
check(mip_bad_threads ARGS -j 0 knap.lp CODE 2 ERR "-j takes a whole number from 1")
# Under a CPU set of one processor the search takes one thread, and -j says so.
find_program(TASKSET taskset)
if(TASKSET)
  execute_process(COMMAND "${TASKSET}" -c 0 "${ZLVSOLVE}" -j 2 knap.lp WORKING_DIRECTORY "${WORK}"
    RESULT_VARIABLE code ERROR_VARIABLE err OUTPUT_QUIET)
  if(NOT code EQUAL 2 OR NOT err MATCHES "-j takes a whole number from 1 to 1, not '2'")
    message(SEND_ERROR "threads under taskset: exit ${code}, stderr '${err}'")
  endif()
endif()
# Gaps and a node limit.
check(mip_node_limit ARGS -q -p 0 -n 0 knap.lp CODE 6
  OUT "Result      : stopped by the node limit[^\n]*\n.*Status      : node limit exceeded" ERR "")
check(mip_gaps ARGS -q -g 0.5 -a 100 knap.lp CODE 0 OUT "Result      : optimal" ERR "")
foreach(case "-g;2;a relative gap from 0 to 1" "-a;-1;an absolute gap from 0 to 1e20"
             "-n;x;a whole number from 0")
  list(GET case 0 option)
  list(GET case 1 value)
  list(GET case 2 words)
  check(mip_bad${option} ARGS ${option} ${value} knap.lp CODE 2 OUT "^$" ERR "${option} takes ${words}")
endforeach()
# The incumbent is written as a MIP start, which starts the next solve, or
# as a listing of its values; a basis or an LP's file types are refused
# before the solve, as is a MIP start of an LP.
check(mip_write_start ARGS -q -o best.mst knap.lp CODE 0 OUT "Objective   : 12\n" ERR "")
check(mip_read_written_start ARGS -s best.mst knap.lp CODE 0
  OUT "MIP start values provide initial solution\\..*Objective   : 12\n" ERR "")
check(mip_write_values ARGS -q -o best.txt knap.lp CODE 0 OUT "Objective   : 12\n" ERR "")
file(READ "${WORK}/best.txt" values)
if(NOT values MATCHES "Objective   : 12\n\nColumn values:\na +[01]\nb +[01]\nc +[01]\nd +[01]\n\nRow slacks:\nw +[0-9]+\n$")
  message(SEND_ERROR "mip_write_values: best.txt reads '${values}'")
endif()
check(mip_no_basis ARGS -w best.bas knap.lp CODE 2 OUT "^$"
  ERR "-w 'best\\.bas': a mixed-integer solution has no basis")
check(mip_no_vector ARGS -o best.vec knap.lp CODE 2 OUT "^$"
  ERR "-o 'best\\.vec': a mixed-integer solution is written as \\.txt")
check(lp_no_mip_start ARGS -q -o afiro.mst ${DATA}/afiro.mps CODE 2 OUT "^$"
  ERR "a MIP start is written for mixed-integer models only")
check(mip_files_on_lp ARGS -s knap.mst ${DATA}/afiro.mps CODE 2 ERR "-s and -r apply to MIP models only")
file(WRITE "${WORK}/knap_none.lp" "Maximize\n v: a + b\nSubject To\n w: 2 a + 2 b = 3\nBinaries\n a b\nEnd\n")
check(mip_infeasible ARGS -q -p 0 knap_none.lp CODE 4
  OUT "Result      : infeasible: no integer point[^\n]*\nObjective   : none\nBest bound  : none\nGap         : none\n" ERR "")
check(mip_nothing_to_write ARGS -q -p 0 -o none.mst knap_none.lp CODE 4
  ERR "no integer solution was found: nothing written to 'none\\.mst'")
file(WRITE "${WORK}/mip_ray.lp" "Maximize\n v: a + x\nSubject To\n w: a - x <= 1\nGenerals\n a x\nEnd\n")
check(mip_unbounded ARGS -q -p 0 mip_ray.lp CODE 5
  OUT "Result      : no finite optimum: the continuous relaxation is unbounded" ERR "")
# An iteration limit that stops the root LP is a limit, not an unbounded model.
check(mip_iteration_limit ARGS -q -i 0 knap.lp CODE 6
  OUT "Result      : stopped by the simplex iteration limit before an integer solution" ERR "")

# The final basis written with -w, and the vector file written with -o,
# start the next solve (-b) at the optimum, with either method.
foreach(method 1 2)
  check(write_basis_m${method} ARGS -q -m ${method} -w afiro${method}.bas -o afiro${method}.vec
    ${DATA}/afiro.mps CODE 0 OUT "Objective   : -464\\.75314" ERR "")
  foreach(start afiro${method}.bas afiro${method}.vec)
    check(start_from_${start} ARGS -q -m ${method} -b ${start} ${DATA}/afiro.mps
      CODE 0 OUT "Objective   : -464\\.75314[^\n]*\n.*Iterations  : 0\n" ERR "")
  endforeach()
endforeach()
check(missing_basis ARGS -b absent.bas ${DATA}/afiro.mps CODE 3
  ERR "Could not open file 'absent.bas' for reading\\.\nzlvsolve: could not start from the basis file 'absent.bas'\n$")
# A solution file name of an unknown type is refused before the solve: no
# log on stdout, the types it takes named.
check(bad_solution_type ARGS -o sol.csv ${DATA}/afiro.mps CODE 2 OUT "^$"
  ERR "-o 'sol.csv': .*\\.txt.*\\.bin.*\\.vec")
check(solution_report ARGS -q -o sol.txt ${DATA}/afiro.mps CODE 0 OUT "Objective   : -464\\.75314" ERR "")

# Ctrl-C: the first SIGINT stops the search through its callback and the
# summary shows the incumbent.  A market-split model (4 rows, 30 binaries
# with coefficients below 1000, slacks in the objective) keeps the search
# busy for far longer than the test: almost surely no point meets every row
# exactly, so the bound 0 of the relaxation never meets the incumbent; and
# any point with its slacks is feasible, so an incumbent comes at once.
set(split "Minimize\n obj:")
foreach(i RANGE 3)
  string(APPEND split " + p${i} + m${i}")
endforeach()
string(APPEND split "\nSubject To\n")
set(seed 12345)
foreach(i RANGE 3)
  string(APPEND split " r${i}:")
  set(total 0)
  foreach(j RANGE 29)
    math(EXPR seed "(${seed} * 1103515245 + 12345) % 2147483648")
    math(EXPR a "(${seed} / 65536) % 1000")
    math(EXPR total "${total} + ${a}")
    string(APPEND split " + ${a} x${j}")
  endforeach()
  math(EXPR half "${total} / 2")
  string(APPEND split " + p${i} - m${i} = ${half}\n")
endforeach()
string(APPEND split "Binaries\n")
foreach(j RANGE 29)
  string(APPEND split " x${j}")
endforeach()
string(APPEND split "\nEnd\n")
file(WRITE "${WORK}/split.lp" "${split}")
execute_process(COMMAND sh -c "\"$0\" -t 20 split.lp & p=$!; sleep 2; kill -INT $p; wait $p" "${ZLVSOLVE}"
  WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 6 OR
   NOT out MATCHES "Result      : interrupted by Ctrl-C, with an integer solution that may not be optimal\nObjective   : [0-9.]+\nBest bound  : " OR
   NOT err MATCHES "interrupted; stopping the optimizer")
  message(SEND_ERROR "interrupt: exit ${code}\n--- stdout:\n${out}\n--- stderr:\n${err}")
endif()
