# Runs the report over a fixed input and compares its table with the expected text. The
# input holds one benchmark that reported an error, so the report must exit with 1.
# cmake -DREPORT=<program> -DINPUT=<json> -DEXPECTED=<text> -DOUTDIR=<dir> -P check.cmake
execute_process(
  COMMAND ${REPORT} ${INPUT} --markdown ${OUTDIR}/fixture.md --svg ${OUTDIR}/fixture.svg
  OUTPUT_VARIABLE actual RESULT_VARIABLE status)
if(NOT status EQUAL 1)
  message(FATAL_ERROR "report exited with ${status}, expected 1 for the failed benchmark")
endif()
file(READ ${EXPECTED} expected)
if(NOT actual STREQUAL expected)
  message(FATAL_ERROR "report table differs from ${EXPECTED}:\n${actual}")
endif()
foreach(file fixture.md fixture.svg)
  file(READ ${OUTDIR}/${file} content)
  if(NOT content MATCHES "Brightness")
    message(FATAL_ERROR "${file} lacks the effect rows")
  endif()
endforeach()
