# SPDX-License-Identifier: MIT
# The frozen x87 vectors and their check, as a library: x87_vectors.txt becomes an array of its
# lines, built in. In the WebAssembly build, also the program that checks them under node.
set(x87_vectors_file ${CMAKE_CURRENT_LIST_DIR}/numeric/x87_vectors.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${x87_vectors_file})
file(STRINGS ${x87_vectors_file} x87_vector_lines)
list(JOIN x87_vector_lines "\",\n    \"" x87_vector_lines)
set(x87_vectors_source ${CMAKE_CURRENT_BINARY_DIR}/x87_vector_lines.cpp)
file(CONFIGURE OUTPUT ${x87_vectors_source} CONTENT "// Written by CMake from x87_vectors.txt.
#include <iterator>

#include \"numeric/x87_vectors.h\"

namespace indemnity::differential {
const char* const kX87Vectors[] = {
    \"${x87_vector_lines}\"};
const std::size_t kX87VectorLines = std::size(kX87Vectors);
}  // namespace indemnity::differential
")
add_library(x87_vectors STATIC ${CMAKE_CURRENT_LIST_DIR}/numeric/x87_vectors.cpp
                               ${x87_vectors_source})
target_include_directories(x87_vectors PUBLIC ${CMAKE_CURRENT_LIST_DIR}
                           PRIVATE ${PROJECT_BINARY_DIR}/layers/numeric)
target_link_libraries(x87_vectors PUBLIC indemnity_numeric)

if(EMSCRIPTEN)
  add_executable(x87_vectors_check ${CMAKE_CURRENT_LIST_DIR}/numeric/x87_vectors_main.cpp)
  target_link_libraries(x87_vectors_check PRIVATE x87_vectors)
  target_include_directories(x87_vectors_check PRIVATE ${PROJECT_BINARY_DIR}/layers/numeric)
  # One file: the wasm inside the script, which the node of the day then need not fetch.
  target_link_options(x87_vectors_check PRIVATE -sENVIRONMENT=node -sEXIT_RUNTIME=1 -sSINGLE_FILE=1)
endif()
