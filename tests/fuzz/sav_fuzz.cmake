# Fuzz target of the SAV reader (libFuzzer, clang only).  Include it where the
# library is compiled with -fsanitize=fuzzer-no-link (and the sanitizers).
#   sav_fuzz CORPUS_DIR -max_total_time=600
add_executable(sav_fuzz ${CMAKE_CURRENT_LIST_DIR}/sav_fuzz.cpp)
target_link_libraries(sav_fuzz PRIVATE zolva_internal)
target_compile_options(sav_fuzz PRIVATE -fsanitize=fuzzer)
target_link_options(sav_fuzz PRIVATE -fsanitize=fuzzer)
