# SPDX-License-Identifier: GPL-3.0-or-later
# The data of the second Portuguese voice, in <kit>/terunatts/: the rules,
# exceptions, abbreviations and prosody written here. Its diphone list,
# portug.dfn, is written from the diphone database itself by the database's
# builder (voicekit/CMakeLists.txt), so the voice knows exactly what the
# database holds.
set(terunatts_source ${CMAKE_CURRENT_LIST_DIR})
set(kit_terunatts ${ZORAVE_KIT_DIR}/terunatts)
set(terunatts_outputs)
foreach(name portug.nrl portug.exc portug.abr portug.pro)
  add_custom_command(
    OUTPUT ${kit_terunatts}/${name}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${kit_terunatts}
    COMMAND ${CMAKE_COMMAND} -E copy ${terunatts_source}/${name} ${kit_terunatts}/${name}
    DEPENDS ${terunatts_source}/${name}
    COMMENT "Copying the voice's ${name} into the voice kit"
    VERBATIM)
  list(APPEND terunatts_outputs ${kit_terunatts}/${name})
endforeach()
add_custom_target(voicekit_terunatts ALL DEPENDS ${terunatts_outputs})

# The agreement of the voice's rules with espeak-ng's pt-br phonemes.
add_executable(voice_agreement ${terunatts_source}/voice_agreement.cpp)
target_link_libraries(voice_agreement PRIVATE zorave_mbrolavoice zorave_running_text)
# Over 5,000 words of the word list: at least 97 % of the phonemes and of
# the stressed vowels agree.
add_test(NAME voice_agreement
         COMMAND voice_agreement ${kit_terunatts} /usr/share/dict/brazilian 5000
                 --min-phonemes 97 --min-stress 97)
