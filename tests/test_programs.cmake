# SPDX-License-Identifier: MIT
# The program built again with printers of the tests' own, so that the end-to-end tests pass
# whatever PRINTER_DEVICE and ADVERT_ADDRESS the build was configured with. Each is the real
# program (platform/main.cpp) with its own generated settings; all show the default address.
function(add_test_program target printer_device)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}-settings)
  set(ADVERT_ADDRESS_LINES "")
  foreach(line "Hollyhock Cottage," "Lower Fennick," "MARBURY," "Wessexshire," "MB9 9ZZ")
    cxx_literal(literal "${line}")
    list(APPEND ADVERT_ADDRESS_LINES "${literal}")
  endforeach()
  list(JOIN ADVERT_ADDRESS_LINES ", " ADVERT_ADDRESS_LINES)
  cxx_literal(PRINTER_DEVICE_LITERAL "${printer_device}")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/build_settings.h.in ${dir}/build_settings.h @ONLY)
  add_executable(${target} ${PROJECT_SOURCE_DIR}/platform/main.cpp)
  target_include_directories(${target} BEFORE PRIVATE ${dir})
  indemnity_program(${target})
endfunction()

# Short names: a process is found by its name, which the system cuts at 15 characters.
# A spool file (or a FIFO the test puts there) in the working directory.
add_test_program(indemnity_file "lpt1.prn")
# A print command: the script "print-command" that the test writes in the working directory.
add_test_program(indemnity_cmd "|sh print-command")
# The print service: its default destination, and a queue named in the setting.
add_test_program(indemnity_cups "cups")
add_test_program(indemnity_cupsq "cups:indemnity-text")
# An instance of a queue: its lpoptions options with the queue's.
add_test_program(indemnity_cupsi "cups:Archive/draft")

function(use_test_programs target)
  foreach(program file cmd cups cupsq cupsi)
    string(TOUPPER ${program} name)
    target_compile_definitions(${target} PRIVATE
                               INDEMNITY_${name}="$<TARGET_FILE:indemnity_${program}>")
    add_dependencies(${target} indemnity_${program})
  endforeach()
endfunction()
