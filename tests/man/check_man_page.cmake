# SPDX-License-Identifier: GPL-3.0-or-later
# Checks one manual page: man reads it without a warning (bad macros, lines
# that do not fit, unknown escapes), and its header names the family's
# version. cmake -DMAN=... -DPAGE=... -DVERSION=... -P check_man_page.cmake
execute_process(COMMAND ${MAN} --warnings -l ${PAGE} RESULT_VARIABLE result OUTPUT_QUIET
                ERROR_VARIABLE warnings)
if(NOT result EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "${PAGE}: man ended with ${result}:\n${warnings}")
endif()
file(STRINGS ${PAGE} header REGEX "^\\.TH ")
if(NOT header MATCHES "\"zorave ${VERSION}\"")
  message(FATAL_ERROR "${PAGE}: the .TH line does not name zorave ${VERSION}: ${header}")
endif()
