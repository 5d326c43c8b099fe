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
# Over running text, about 10,000 words of each of two texts from Debian's
# packages (debian-reference-pt-br, debian-edu-doc-pt-br), each word counted
# as often as it occurs: at least 98.5 % of the phonemes agree, the stress of
# 99.3 % of the words of two or more syllables and their stressed vowel in
# 97 %. Skipped when neither text is installed.
set(voice_running_texts)
foreach(text /usr/share/debian-reference/debian-reference.pt-br.txt.gz
             /usr/share/doc/debian-edu-doc-pt-br/debian-edu-bookworm-manual.html)
  if(EXISTS ${text})
    list(APPEND voice_running_texts --text ${text})
  endif()
endforeach()
if(voice_running_texts)
  add_test(NAME voice_running_text
           COMMAND voice_agreement ${kit_terunatts} /usr/share/dict/brazilian
                   ${voice_running_texts} --tokens 10000 --min-phonemes 98.5 --min-stress 99.3
                   --min-stressed-vowel 97)
endif()
