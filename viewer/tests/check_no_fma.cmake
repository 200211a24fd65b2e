# Fails when the machine code of BINARY holds a fused multiply-add (FMA3 or
# FMA4: vfmadd..., vfmsub..., vfnmadd..., vfnmsub...), which would round a
# product and a sum once instead of twice. Run as
#   cmake -DOBJDUMP=<objdump> -DBINARY=<library or object> -P check_no_fma.cmake
if(NOT OBJDUMP OR NOT BINARY)
  message(FATAL_ERROR "check_no_fma: OBJDUMP and BINARY must be given")
endif()

execute_process(COMMAND ${OBJDUMP} -d --no-show-raw-insn ${BINARY}
  OUTPUT_VARIABLE dump ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "check_no_fma: ${OBJDUMP} failed on ${BINARY} (${result}): ${errors}")
endif()

# A dump without the vector forms would pass for the wrong reason.
foreach(expected "vmulpd[ \t]+%zmm" "vmulpd[ \t]+%ymm" "mulpd[ \t]+%xmm")
  if(NOT dump MATCHES "${expected}")
    message(FATAL_ERROR "check_no_fma: no instruction matching '${expected}' in ${BINARY}; "
                        "are the vector forms built into it?")
  endif()
endforeach()

string(REGEX MATCHALL "[^\n]*[ \t]vfn?m(add|sub)[a-z0-9]*[ \t][^\n]*" fused "${dump}")
list(LENGTH fused count)
if(count GREATER 0)
  list(SUBLIST fused 0 10 shown)
  string(REPLACE ";" "\n" shown "${shown}")
  message(FATAL_ERROR "check_no_fma: ${count} fused multiply-add instructions in ${BINARY}, among them:\n${shown}")
endif()
message(STATUS "check_no_fma: no fused multiply-add in ${BINARY}")
