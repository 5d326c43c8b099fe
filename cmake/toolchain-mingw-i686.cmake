# SPDX-License-Identifier: GPL-3.0-or-later
# 32-bit Windows with mingw-w64's i686 compilers of the posix thread model
# (std::thread and std::mutex work). libgcc and libstdc++ are linked
# statically, so the programs need no DLL beside them but the system's.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(ZORAVE_MINGW_PREFIX i686-w64-mingw32)
set(CMAKE_C_COMPILER ${ZORAVE_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZORAVE_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${ZORAVE_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ZORAVE_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Floating point in SSE2 registers, as on x86-64: the x87 unit's 80-bit
# intermediates would round differently, and the sound and timing the
# programs compute must be the same on every platform.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

