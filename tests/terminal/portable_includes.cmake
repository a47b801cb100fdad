# SPDX-License-Identifier: MIT
# cmake -DROOT=DIR -DFOLDERS=a,b,... -P portable_includes.cmake: fails, naming the file and the
# include, when a source in one of the folders includes anything but the C++ standard library
# and the folders themselves: no operating-system or library header (<unistd.h>, <termios.h>,
# <sys/...>, <term.h>, <windows.h>...), so that every platform can build them as they are.
cmake_minimum_required(VERSION 3.18)
set(standard_headers
    algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv
    chrono cinttypes climits clocale cmath compare complex concepts condition_variable coroutine
    csetjmp csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype
    deque exception execution filesystem format forward_list fstream functional future
    initializer_list iomanip ios iosfwd iostream istream iterator latch limits list locale map
    memory memory_resource mutex new numbers numeric optional ostream queue random ranges ratio
    regex scoped_allocator semaphore set shared_mutex source_location span sstream stack
    stdexcept stop_token streambuf string string_view syncstream system_error thread tuple
    type_traits typeindex typeinfo unordered_map unordered_set utility valarray variant vector
    version)
string(REPLACE "," ";" folders "${FOLDERS}")
set(faults "")
foreach(folder IN LISTS folders)
  file(GLOB sources RELATIVE ${ROOT} ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
  if(NOT sources)
    message(FATAL_ERROR "${folder}/ has no sources: nothing to check")
  endif()
  foreach(source IN LISTS sources)
    file(STRINGS ${ROOT}/${source} includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS includes)
      if(line MATCHES "<([^>]*)>")
        if(NOT CMAKE_MATCH_1 IN_LIST standard_headers)
          string(APPEND faults "${source}: <${CMAKE_MATCH_1}> is not of the C++ standard library\n")
        endif()
      elseif(line MATCHES "\"([^/\"]*)/[^\"]*\"")
        if(NOT CMAKE_MATCH_1 IN_LIST folders)
          string(APPEND faults "${source}: \"${CMAKE_MATCH_1}/...\" is outside ${FOLDERS}\n")
        endif()
      else()
        string(APPEND faults "${source}: ${line}: not a folder's header\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "Includes the portable layers may not have:\n${faults}")
endif()
