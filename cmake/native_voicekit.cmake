# SPDX-License-Identifier: GPL-3.0-or-later
# The voice kit of the Windows build: the same data as the native build's
# (its tools run natively, not under Wine), copied from the native build
# tree into ${CMAKE_BINARY_DIR}/quorel, with a settings file of its own that
# names the kit's directories as Windows paths (Wine's drive Z: is the root
# of the machine's files).
set(ZORAVE_NATIVE_BUILD ${CMAKE_SOURCE_DIR}/build CACHE PATH
    "The native build tree whose voice kit the Windows build takes")
set(native_kit ${ZORAVE_NATIVE_BUILD}/quorel)
set(ZORAVE_KIT_DIR ${CMAKE_BINARY_DIR}/quorel)
if(NOT EXISTS ${native_kit}/ZORAVE.INI)
  message(FATAL_ERROR "no voice kit in ${native_kit}: build the native tree first (scripts/build)")
endif()

# zorave_windows_path(OUT PATH): PATH as Wine's drive Z: names it.
function(zorave_windows_path out path)
  string(REPLACE "/" "\\" windows "Z:${path}")
  set(${out} ${windows} PARENT_SCOPE)
endfunction()

zorave_windows_path(windows_kit ${ZORAVE_KIT_DIR})
set(DATABASE BRASIL)
set(MBROLA_DB zrbrasil)
set(KIT_DIR ${windows_kit})
set(OUTBOX_DIR ${windows_kit}\\saida)
file(READ ${CMAKE_SOURCE_DIR}/voicekit/ZORAVE.INI.in template)
string(CONFIGURE "${template}" settings @ONLY)
# The directories below the kit keep Windows' separator throughout.
string(REGEX REPLACE "\r?\n" ";" lines "${settings}")
set(settings "")
foreach(line IN LISTS lines)
  if(line MATCHES "^[A-Za-z0-9_]+=Z:")
    string(REPLACE "/" "\\" line "${line}")
  endif()
  string(APPEND settings "${line}\r\n")
endforeach()
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/voicekit/ZORAVE.INI CONTENT "${settings}" @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_SOURCE_DIR}/voicekit/ZORAVE.INI.in)

set(kit_stamp ${CMAKE_BINARY_DIR}/voicekit/kit.stamp)
add_custom_command(
  OUTPUT ${kit_stamp}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${native_kit} ${ZORAVE_KIT_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/voicekit/ZORAVE.INI ${ZORAVE_KIT_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${kit_stamp}
  DEPENDS ${native_kit}/ZORAVE.INI ${CMAKE_BINARY_DIR}/voicekit/ZORAVE.INI
  COMMENT "Copying the native build's voice kit"
  VERBATIM)
add_custom_target(voicekit ALL DEPENDS ${kit_stamp})

# The programs find the kit where installed ones find theirs.
set(kit_link ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${ZORAVE_FAMILY_FROM_PROGRAMS})
cmake_path(NORMAL_PATH kit_link)
cmake_path(GET kit_link PARENT_PATH kit_link_parent)
file(RELATIVE_PATH kit_link_target ${kit_link_parent} ${ZORAVE_KIT_DIR})
file(MAKE_DIRECTORY ${kit_link_parent})
file(CREATE_LINK ${kit_link_target} ${kit_link} SYMBOLIC)
