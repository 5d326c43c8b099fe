# SPDX-License-Identifier: GPL-3.0-or-later
# zrfala.exe renders a phoneme file through mbrola.dll under the emulator,
# the native build's zrfala through its libmbrola.so; the two WAV files must
# be the same, byte for byte. Run with cmake -P and:
#   EMULATOR   the emulator's command line (a list), empty on Windows itself
#   WINDOWS    zrfala.exe        WINDOWS_KIT  the Windows tree's kit directory
#   NATIVE     the native zrfala NATIVE_KIT   the native tree's kit directory
#   PHONEMES   the phoneme file  OUT          a directory for the two files
file(MAKE_DIRECTORY ${OUT})
set(windows_wav ${OUT}/windows.wav)
set(native_wav ${OUT}/native.wav)
file(REMOVE ${windows_wav} ${native_wav})
string(REPLACE "/" "\\" windows_kit "Z:${WINDOWS_KIT}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ZORAVE_SYSDIR=${windows_kit}
          ${EMULATOR} ${WINDOWS} mbrola ${PHONEMES} -o ${windows_wav}
  RESULT_VARIABLE windows_result)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ZORAVE_SYSDIR=${NATIVE_KIT}
          ${NATIVE} mbrola ${PHONEMES} -o ${native_wav}
  RESULT_VARIABLE native_result)
if(NOT windows_result EQUAL 0 OR NOT native_result EQUAL 0)
  message(FATAL_ERROR "zrfala.exe ended with ${windows_result}, zrfala with ${native_result}")
endif()
file(SIZE ${native_wav} native_size)
if(native_size LESS 10000)
  message(FATAL_ERROR "the native sound is only ${native_size} bytes")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${windows_wav} ${native_wav}
                RESULT_VARIABLE different)
if(different)
  message(FATAL_ERROR "${windows_wav} and ${native_wav} differ")
endif()
