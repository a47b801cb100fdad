# SPDX-License-Identifier: MIT
# Cross-building for another Debian architecture with Debian's cross compiler, named by its
# GNU triplet: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/cross.cmake -DCROSS_TRIPLET=s390x-linux-gnu.
# The programs built here run under qemu's user-mode emulator with the cross libraries
# (/usr/TRIPLET) as their root; 32-bit x86 programs on a 64-bit x86 run on the processor
# itself, through the cross libraries' loader.
if(NOT CROSS_TRIPLET)
  message(FATAL_ERROR "cmake/cross.cmake needs -DCROSS_TRIPLET=..., e.g. aarch64-linux-gnu")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CROSS_TRIPLET)
string(REGEX MATCH "^[^-]+" cross_processor "${CROSS_TRIPLET}")
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${cross_processor})
set(CMAKE_C_COMPILER ${CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${CROSS_TRIPLET}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
if(cross_processor MATCHES "^i.86$" AND CMAKE_HOST_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$")
  set(CMAKE_CROSSCOMPILING_EMULATOR /usr/${CROSS_TRIPLET}/lib/ld-linux.so.2 --library-path
                                    /usr/${CROSS_TRIPLET}/lib)
  return()
endif()
# qemu names some processors otherwise than the triplet does.
set(qemu_processor ${cross_processor})
if(cross_processor MATCHES "^i.86$")
  set(qemu_processor i386)
elseif(cross_processor STREQUAL "powerpc64le")
  set(qemu_processor ppc64le)
endif()
find_program(CROSS_QEMU NAMES qemu-${qemu_processor} qemu-${qemu_processor}-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CROSS_QEMU} -L /usr/${CROSS_TRIPLET})
