# The converter as a user meets it: help, exit codes and a round trip
# through each file type it writes.  Input: ZLVCONVERT (the program), ZLVSOLVE
# (the example solver, which solves what was written), DATA (tests/data),
# WORK (a scratch folder).
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(bad "")

# zlvconvert ARGS...; the exit code in `code`, the outputs in `out` and `err`.
function(convert)
  execute_process(COMMAND "${ZLVCONVERT}" ${ARGN} WORKING_DIRECTORY "${WORK}"
    RESULT_VARIABLE c OUTPUT_VARIABLE o ERROR_VARIABLE e)
  set(code "${c}" PARENT_SCOPE)
  set(out "${o}" PARENT_SCOPE)
  set(err "${e}" PARENT_SCOPE)
endfunction()

foreach(option --help -h)
  convert(${option})
  if(NOT code EQUAL 0 OR NOT err STREQUAL "" OR
     NOT out MATCHES "^usage: zlvconvert IN OUT \\[TYPE\\]\n.*\\.mps.*\\.lp.*\\.sav.*MPS.*RMP.*LP.*RLP.*SAV.*Exit codes")
    string(APPEND bad " ${option}: exit ${code}, stdout '${out}', stderr '${err}';")
  endif()
endforeach()

foreach(args "" "only_one" "a;b;MPS;extra")
  convert(${args})
  if(NOT code EQUAL 2 OR NOT err MATCHES "usage: zlvconvert.*--help" OR NOT out STREQUAL "")
    string(APPEND bad " arguments '${args}': exit ${code}, stderr '${err}';")
  endif()
endforeach()

# Failures: exit 1, the library's message and what failed on standard error.
convert(absent.mps out.lp)
if(NOT code EQUAL 1 OR NOT out STREQUAL "" OR
   NOT err MATCHES "Could not open file 'absent\\.mps'.*cannot read model file 'absent\\.mps'")
  string(APPEND bad " missing input: exit ${code}, stdout '${out}', stderr '${err}';")
endif()
# A type that is not known is a bad command line (exit 2), from a TYPE or
# from OUT's extension.
foreach(args "out.xyz" "out.mps;XYZ")
  convert("${DATA}/afiro.mps" ${args})
  if(NOT code EQUAL 2 OR NOT out STREQUAL "" OR NOT err MATCHES "'out\\.(xyz|mps)'.*MPS, LP, SAV")
    string(APPEND bad " unknown output type '${args}': exit ${code}, stdout '${out}', stderr '${err}';")
  endif()
endforeach()

# Every type written reads back and solves to afiro's optimum.
# FILE or FILE:TYPE.
foreach(case afiro.lp afiro.mps.gz afiro.sav generic.lp:RLP generic.mps:RMP)
  string(REPLACE ":" ";" case "${case}")
  list(GET case 0 file)
  set(type "")
  if(case MATCHES ";")
    list(GET case 1 type)
  endif()
  convert("${DATA}/afiro.mps" ${file} ${type})
  if(NOT code EQUAL 0)
    string(APPEND bad " writing ${file}: exit ${code}, stderr '${err}';")
    continue()
  endif()
  execute_process(COMMAND "${ZLVSOLVE}" -q ${file} WORKING_DIRECTORY "${WORK}"
    RESULT_VARIABLE c OUTPUT_VARIABLE o ERROR_VARIABLE e)
  if(NOT c EQUAL 0 OR NOT o MATCHES "Objective   : -464\\.75314")
    string(APPEND bad " solving ${file}: exit ${c}, stdout '${o}', stderr '${e}';")
  endif()
endforeach()

# A network file (DIMACS) is written as a network or as an LP, each of
# which solves to the network's optimum.
foreach(file seed.lp seed_copy.min seed.net)
  convert("${DATA}/seed.min" ${file})
  if(NOT code EQUAL 0)
    string(APPEND bad " writing ${file} from seed.min: exit ${code}, stderr '${err}';")
    continue()
  endif()
  execute_process(COMMAND "${ZLVSOLVE}" -q ${file} WORKING_DIRECTORY "${WORK}"
    RESULT_VARIABLE c OUTPUT_VARIABLE o ERROR_VARIABLE e)
  if(NOT c EQUAL 0 OR NOT o MATCHES "Objective   : 2001\n")
    string(APPEND bad " solving ${file}: exit ${c}, stdout '${o}', stderr '${e}';")
  endif()
endforeach()

if(bad)
  message(FATAL_ERROR "${bad}")
endif()
