# Installs the build BUILD_DIR into WORK_DIR/prefix, compiles the Java example
# program SOURCE against the installed zolva.jar with javac, as a user's
# program outside the source tree would be, and runs it with the installed
# JNI library.  The run must print the example's MIP optimum and no JNI
# check warning.  PRELOAD and ASAN_OPTIONS, when set, go into the run's
# environment (the sanitizer build's runtime must come first in the JVM).
set(prefix "${WORK_DIR}/prefix")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/classes")

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
  endif()
  set(run_output "${out}${err}" PARENT_SCOPE)
endfunction()

run("cmake --install" "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}")
file(GLOB_RECURSE jars "${prefix}/*/zolva.jar")
file(GLOB_RECURSE natives "${prefix}/*/libzolvajni.so")
if(NOT jars OR NOT natives)
  message(FATAL_ERROR "installed tree lacks zolva.jar or libzolvajni.so")
endif()
list(GET jars 0 jar)
list(GET natives 0 native)
get_filename_component(lib_dir "${native}" DIRECTORY)

get_filename_component(name "${SOURCE}" NAME)
configure_file("${SOURCE}" "${WORK_DIR}/${name}" COPYONLY)
run("javac against the installed jar" "${JAVAC}" --release 17 -cp "${jar}"
    -d "${WORK_DIR}/classes" "${WORK_DIR}/${name}")
get_filename_component(main_class "${name}" NAME_WE)

set(env_args "")
if(PRELOAD)
  list(APPEND env_args "LD_PRELOAD=${PRELOAD}" "ASAN_OPTIONS=${ASAN_OPTIONS}")
endif()
run("running the program on the installed library" "${CMAKE_COMMAND}" -E env ${env_args}
    "${JAVA}" -Xcheck:jni "-Djava.library.path=${lib_dir}"
    -cp "${jar}:${WORK_DIR}/classes" "${main_class}")
if(run_output MATCHES "WARNING in native method|FATAL ERROR in native method")
  message(FATAL_ERROR "the JNI checks complained:\n${run_output}")
endif()
if(NOT run_output MATCHES "${EXPECT}")
  message(FATAL_ERROR "unexpected output (wanted '${EXPECT}'):\n${run_output}")
endif()
message(STATUS "installed Java program: ${run_output}")
