# SPDX-License-Identifier: MIT
# Read by ctest after the discovered end-to-end tests: those of OtherTerminalsTest and
# FiguresInOtherLocalesTest get the label `terminals` beside `end-to-end`.
foreach(test IN LISTS e2e_tests_TESTS)
  if(test MATCHES "^(OtherTerminalsTest|FiguresInOtherLocalesTest)\\.")
    set_tests_properties("${test}" PROPERTIES LABELS "end-to-end;terminals")
  endif()
endforeach()
