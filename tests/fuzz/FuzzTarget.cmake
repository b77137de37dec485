# rask_fuzz_target(NAME <name> SOURCES <files...> DEPS <targets...>)
# A libFuzzer binary fuzz_<name> with AddressSanitizer and UndefinedBehavior-
# Sanitizer. The function check stays off: clang 14 cannot emit its prologue
# data next to the fuzzer's coverage sections in coroutine code.
function(rask_fuzz_target)
  cmake_parse_arguments(F "" "NAME" "SOURCES;DEPS" ${ARGN})
  set(flags -fsanitize=fuzzer,address,undefined -fno-sanitize=function -fno-sanitize-recover=undefined
            -fno-omit-frame-pointer)
  add_executable(fuzz_${F_NAME} ${F_SOURCES})
  rask_target_defaults(fuzz_${F_NAME})
  target_compile_options(fuzz_${F_NAME} PRIVATE ${flags})
  target_link_options(fuzz_${F_NAME} PRIVATE ${flags})
  target_link_libraries(fuzz_${F_NAME} PRIVATE ${F_DEPS})
endfunction()
