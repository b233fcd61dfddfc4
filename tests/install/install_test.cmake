# Installs the build BUILD_DIR into WORK_DIR/prefix and builds embed.c against
# the installed tree twice: with find_package(zolva) (consumer/) and with the
# flags of pkg-config.  Each program must run and find the right optimum.
# Then the program of the README's "Using the library" is built with
# pkg-config as the README says and must print what the README shows, run
# through its run path and through LD_LIBRARY_PATH.
# EXTRA_FLAGS (e.g. the sanitizer flags of the build) go to all compilations.
set(prefix "${WORK_DIR}/prefix")
file(REMOVE_RECURSE "${WORK_DIR}")

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

function(expect_embedded what program)
  run("${what}" "${program}")
  if(NOT run_output MATCHES "embedded: optimal 1")
    message(FATAL_ERROR "${what}: unexpected output '${run_output}'")
  endif()
  message(STATUS "${what}: ${run_output}")
endfunction()

run("cmake --install" "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}")
file(GLOB_RECURSE soname_links "${prefix}/*/libzolva.so.[0-9]")
file(GLOB_RECURSE headers "${prefix}/include/zolva.h")
file(GLOB_RECURSE pc_files "${prefix}/*/zolva.pc")
if(NOT soname_links OR NOT headers OR NOT pc_files)
  message(FATAL_ERROR "installed tree lacks the soname link, zolva.h or zolva.pc")
endif()
list(GET pc_files 0 pc_file)
get_filename_component(pc_dir "${pc_file}" DIRECTORY)
get_filename_component(lib_dir "${pc_dir}" DIRECTORY)

# With the CMake package.
run("configuring the find_package consumer" "${CMAKE_COMMAND}"
  -S "${SOURCE_DIR}/consumer" -B "${WORK_DIR}/consumer"
  "-DCMAKE_PREFIX_PATH=${prefix}" "-DCMAKE_C_COMPILER=${C_COMPILER}"
  "-DCMAKE_C_FLAGS=${EXTRA_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${EXTRA_FLAGS}")
run("building the find_package consumer" "${CMAKE_COMMAND}" --build "${WORK_DIR}/consumer")
expect_embedded("find_package(zolva)" "${WORK_DIR}/consumer/embed")

# With pkg-config.
find_program(PKG_CONFIG NAMES pkg-config pkgconf REQUIRED)
set(ENV{PKG_CONFIG_PATH} "${pc_dir}")
run("pkg-config" "${PKG_CONFIG}" --cflags --libs zolva)
string(STRIP "${run_output}" pc_flags)
separate_arguments(pc_flags UNIX_COMMAND "${pc_flags}")
separate_arguments(extra UNIX_COMMAND "${EXTRA_FLAGS}")
run("compiling with pkg-config flags" "${C_COMPILER}" ${extra} "${SOURCE_DIR}/embed.c"
  ${pc_flags} "-Wl,-rpath,${lib_dir}" -o "${WORK_DIR}/embed_pc")
expect_embedded("pkg-config zolva" "${WORK_DIR}/embed_pc")

# The README's program and the output it shows: the first ```c block after
# the heading "## Using the library" and the ```text block after it.
file(READ "${README}" readme)
string(FIND "${readme}" "## Using the library" at)
if(at LESS 0)
  message(FATAL_ERROR "${README} has no section \"Using the library\"")
endif()
string(SUBSTRING "${readme}" ${at} -1 section)
if(NOT section MATCHES "```c\n(.*)\n```\n.*```text\n([^`]*)```")
  message(FATAL_ERROR "no ```c program followed by its ```text output in \"Using the library\"")
endif()
set(expected "${CMAKE_MATCH_2}")
file(WRITE "${WORK_DIR}/example.c" "${CMAKE_MATCH_1}\n")

function(expect_readme_output what)
  run("${what}" ${ARGN})
  if(NOT run_output STREQUAL expected)
    message(FATAL_ERROR "${what}: printed '${run_output}', the README shows '${expected}'")
  endif()
  message(STATUS "${what}: ${run_output}")
endfunction()

run("compiling the README's program with its run path" "${C_COMPILER}" ${extra}
  "${WORK_DIR}/example.c" ${pc_flags} "-Wl,-rpath,${lib_dir}" -o "${WORK_DIR}/example")
expect_readme_output("the README's program" "${WORK_DIR}/example")
run("compiling the README's program without a run path" "${C_COMPILER}" ${extra}
  "${WORK_DIR}/example.c" ${pc_flags} -o "${WORK_DIR}/example_plain")
expect_readme_output("the README's program with LD_LIBRARY_PATH"
  "${CMAKE_COMMAND}" -E env "LD_LIBRARY_PATH=${lib_dir}" "${WORK_DIR}/example_plain")
