# Runs the report over a fixed input and compares its table with the expected text. The
# input holds benchmarks that reported an error, so the report must exit with 1.
# cmake -DREPORT=<program> -DINPUT=<json> -DEXPECTED=<text> -DOUTDIR=<dir> -P check.cmake
execute_process(
  COMMAND ${REPORT} ${INPUT} --markdown ${OUTDIR}/fixture.md --svg ${OUTDIR}/fixture.svg
          --size-svg ${OUTDIR}/fixture_sizes.svg
  OUTPUT_VARIABLE actual RESULT_VARIABLE status)
if(NOT status EQUAL 1)
  message(FATAL_ERROR "report exited with ${status}, expected 1 for the failed benchmarks")
endif()
file(READ ${EXPECTED} expected)
if(NOT actual STREQUAL expected)
  message(FATAL_ERROR "report table differs from ${EXPECTED}:\n${actual}")
endif()
# Each file with a piece of text that shows it holds its rows.
foreach(check
    "fixture.md|Worst noise/picture ratio: 3.00"
    "fixture.md|16.589 \\(2.00\\)"
    "fixture.md|fixture_sizes.svg"
    "fixture.svg|Brightness"
    "fixture.svg|6.0000 ms on noise"
    "fixture_sizes.svg|<polyline[^>]*><title>19 LenCorrection"
    "fixture_sizes.svg|25 Brightness, 3840x2160: 16.589 ms, 2.00 ns per pixel")
  string(REPLACE "|" ";" parts "${check}")
  list(GET parts 0 file)
  list(GET parts 1 pattern)
  file(READ ${OUTDIR}/${file} content)
  if(NOT content MATCHES "${pattern}")
    message(FATAL_ERROR "${file} lacks '${pattern}'")
  endif()
endforeach()
