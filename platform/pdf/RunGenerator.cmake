# Runs the generator PROGRAM (under EMULATOR, a list, where it is set) and saves its standard output as
# OUTPUT, rewritten only when it changed; a failing generator, or one that writes no complete file, fails
# the build.
#   cmake -DPROGRAM=... [-DEMULATOR=...] -DOUTPUT=... -P RunGenerator.cmake
execute_process(COMMAND ${EMULATOR} "${PROGRAM}" OUTPUT_FILE "${OUTPUT}.new" RESULT_VARIABLE result)
# A program the emulator cannot start may end with 0 and print nothing: the output must end as the
# generator ends it.
file(READ "${OUTPUT}.new" text)
if(NOT result EQUAL 0 OR NOT text MATCHES "} // namespace rk38[\r\n]*$")
  file(REMOVE "${OUTPUT}.new")
  message(FATAL_ERROR "${PROGRAM} failed (${result}) or wrote no complete file")
endif()
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
