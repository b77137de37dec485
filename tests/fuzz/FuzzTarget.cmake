# rask_fuzz_target(NAME <name> SOURCES <files...> DEPS <targets...>)
# A libFuzzer binary fuzz_<name>. The sanitizers and the coverage
# instrumentation come from RASK_SANITIZE and RASK_FUZZ like every target's;
# this adds libFuzzer's own main.
function(rask_fuzz_target)
  cmake_parse_arguments(F "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_executable(fuzz_${F_NAME} ${F_SOURCES})
  rask_target_defaults(fuzz_${F_NAME})
  target_compile_options(fuzz_${F_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_options(fuzz_${F_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(fuzz_${F_NAME} PRIVATE ${F_DEPS})
endfunction()
