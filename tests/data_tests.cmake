# Read by ctest each time it starts (a TEST_INCLUDE_FILES script).  Lists the
# tests of a GoogleTest program whose tests follow the model sets present now,
# and registers one CTest test per GoogleTest test.  Input: ZOLVA_TEST_PROGRAM
# (the program), ZOLVA_TEST_TMP (the folder for the files tests write) and
# ZOLVA_TEST_VARIANTS (pairs of a name prefix and an environment setting: each
# test is registered once more per pair, run with that setting) and
# ZOLVA_TEST_TIMEOUT (seconds per test outside the suite "Slow"; empty: the
# timeout ctest is given).
#
# A test that skips (GTEST_SKIP, e.g. its model set is absent) shows as
# skipped; one whose name the program no longer knows (it ran nothing) fails.
# Suites whose name begins with "Slow/" get the label "slow".
get_filename_component(program_name "${ZOLVA_TEST_PROGRAM}" NAME)
if(NOT EXISTS "${ZOLVA_TEST_PROGRAM}")
  # Not built: one test that fails and says so.
  add_test("${program_name}_NOT_BUILT" "${program_name}_NOT_BUILT")
  return()
endif()

execute_process(COMMAND "${ZOLVA_TEST_PROGRAM}" --gtest_list_tests
  OUTPUT_VARIABLE listing ERROR_VARIABLE listing_errors RESULT_VARIABLE listed
  TIMEOUT 60)
if(NOT listed EQUAL 0)
  # The program itself then fails visibly when run as a test.
  add_test("${program_name}_LIST_FAILED" "${ZOLVA_TEST_PROGRAM}" --gtest_list_tests)
  return()
endif()

# One CTest test: the GoogleTest test `name` under the name prefix, run with
# the environment setting (empty: none).
function(zolva_register_test prefix name setting)
  set(test "${prefix}${name}")
  add_test("${test}" "${ZOLVA_TEST_PROGRAM}" "--gtest_filter=${name}")
  set_tests_properties("${test}" PROPERTIES
    SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]"
    FAIL_REGULAR_EXPRESSION "\\[==========\\] 0 tests from 0 test suites ran"
    ENVIRONMENT "ZOLVA_TEST_TMP=${ZOLVA_TEST_TMP};${setting}")
  if(name MATCHES "^Slow/")
    set_tests_properties("${test}" PROPERTIES LABELS slow)
  elseif(ZOLVA_TEST_TIMEOUT)
    set_tests_properties("${test}" PROPERTIES TIMEOUT "${ZOLVA_TEST_TIMEOUT}")
  endif()
endfunction()

string(REPLACE "\n" ";" lines "${listing}")
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #]+)\\.$")
    set(suite "${CMAKE_MATCH_1}")
  elseif(suite AND line MATCHES "^  ([^ #]+)")
    set(name "${suite}.${CMAKE_MATCH_1}")
    zolva_register_test("" "${name}" "")
    set(variants ${ZOLVA_TEST_VARIANTS})
    while(variants)
      list(POP_FRONT variants prefix setting)
      zolva_register_test("${prefix}" "${name}" "${setting}")
    endwhile()
  endif()
endforeach()
