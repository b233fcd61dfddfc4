# The tests of the suites over the model sets follow the data present when
# ctest starts, and every test name is readable and the same in every build.
# A small stand-in for the sets (afiro as a netlib model and as an LP file)
# is laid out in WORK; ctest then lists the tests once with it and once
# without any set, and runs the placeholder tests of the missing set, which
# must show as skipped.
# Input: CTEST (the ctest program), TESTS (the build folder of the tests),
# DATA (tests/data), WORK (a scratch folder).
file(REMOVE_RECURSE "${WORK}")
set(sets "${WORK}/sets")
file(MAKE_DIRECTORY "${sets}/netlib" "${sets}/lpfiles/small")
file(COPY_FILE "${DATA}/afiro.mps" "${WORK}/afiro.mps")
file(ARCHIVE_CREATE OUTPUT "${sets}/netlib/afiro.mps.gz" PATHS "${WORK}/afiro.mps"
  FORMAT raw COMPRESSION GZip)
file(WRITE "${sets}/netlib/targets.tsv"
  "model\trows\tcols\tnnz\ttarget\nafiro\t27\t32\t83\t-4.6475314286e+02\n")
file(WRITE "${sets}/lpfiles/targets.tsv" "file\tmodel\ttarget\nsmall/afiro.lp\tafiro\t-4.6475314286e+02\n")
file(WRITE "${sets}/lpfiles/small/afiro.lp" "Minimize\n obj: x\nSubject To\n c: x >= 1\nEnd\n")

# The test programs' folder is reached from a folder of its own, so that the
# ctest runs started here keep their logs apart from the ctest running this.
file(WRITE "${WORK}/CTestTestfile.cmake" "subdirs(\"${TESTS}\")\n")

# ctest ARGS... with ZOLVA_DATA set to `data`; the output in `out`.
function(run_ctest data out)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env "ZOLVA_DATA=${data}" ZOLVA_SKIP_SLOW=
    "${CTEST}" --test-dir "${WORK}" ${ARGN}
    RESULT_VARIABLE code OUTPUT_VARIABLE text ERROR_VARIABLE errors)
  set(${out} "${text}${errors}" PARENT_SCOPE)
endfunction()

# Adds to `bad` each pattern that the listing does not match.
function(expect_listed listing when)
  foreach(pattern ${ARGN})
    if(NOT listing MATCHES "${pattern}")
      string(APPEND bad " ${when}, no test matches '${pattern}';")
    endif()
  endforeach()
  set(bad "${bad}" PARENT_SCOPE)
endfunction()

set(bad "")
run_ctest("${sets}" with -N)
expect_listed("${with}" "with the sets"
  "Small/NetlibRoundTrip\\.MpsFileKeepsTheOptimum/afiro\n"
  "Models/SavNetlib\\.WrittenAndReadBackUnchanged/afiro\n"
  "Set/LpFiles\\.ReadsAndSolvesToTarget/afiro_1\n"
  "Small/Netlib\\.SolvesToTarget/afiro_dual\n"
  "Models/FormedDualNetlib\\.OptimizerReachesTheOptimum/afiro_primal\n")
if(with MATCHES "Models/SavNetlib[^\n]*data_missing")
  string(APPEND bad " with the sets, the netlib suite still holds its placeholder;")
endif()
# Names hold no addresses or other bytes that change between builds.
string(REGEX MATCHALL "Test +#[0-9]+: [^\n]*(0x[0-9a-f]|[\"'(])[^\n]*" unstable "${with}")
if(unstable)
  list(GET unstable 0 first)
  string(APPEND bad " a test name is not stable: '${first}';")
endif()

run_ctest("${WORK}/absent" without -N)
expect_listed("${without}" "without the sets"
  "Models/SavNetlib\\.WrittenAndReadBackUnchanged/data_missing\n"
  "Set/LpFiles\\.ReadsAndSolvesToTarget/data_missing\n")
if(without MATCHES "/(Netlib|SavNetlib|NetlibRoundTrip|LpFiles)\\.[A-Za-z]+/afiro")
  string(APPEND bad " without the sets, tests of afiro are still listed;")
endif()

# Without the sets, every test over them runs and shows as skipped.
run_ctest("${WORK}/absent" skipped
  -R "data_missing|BinvTest\\.IdentitiesOnANetlibModel|FormedDualNetlib\\.OptimizerReachesTheOptimum/afiro_dual")
string(REGEX MATCHALL "Test +#[0-9]+: [^\n]*" lines "${skipped}")
list(LENGTH lines count)
if(count LESS 5)
  string(APPEND bad " without the sets, only ${count} tests ran;")
endif()
foreach(line IN LISTS lines)
  if(NOT line MATCHES "Skipped")
    string(APPEND bad " without the sets: '${line}';")
  endif()
endforeach()

if(bad)
  message(FATAL_ERROR "${bad}\n--- listed with the sets:\n${with}\n--- run without them:\n${skipped}")
endif()
