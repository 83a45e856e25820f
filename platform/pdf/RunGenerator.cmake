# Runs the generator PROGRAM (under EMULATOR, a list, where it is set) and saves its standard output as
# OUTPUT, rewritten only when it changed; a failing generator fails the build.
#   cmake -DPROGRAM=... [-DEMULATOR=...] -DOUTPUT=... -P RunGenerator.cmake
execute_process(COMMAND ${EMULATOR} "${PROGRAM}" OUTPUT_FILE "${OUTPUT}.new" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE "${OUTPUT}.new")
  message(FATAL_ERROR "${PROGRAM} failed: ${result}")
endif()
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
