# The data of the second Portuguese voice, in <kit>/terunatts/: the rules,
# exceptions, abbreviations and prosody written here, and the diphone list
# of its database (for now every pair of the database's 41 phoneme names).
set(terunatts_source ${CMAKE_CURRENT_LIST_DIR})
set(kit_terunatts ${ZORAVE_KIT_DIR}/terunatts)
set(terunatts_phonemes _ a @ b d e ee en f g h i in j k l lh m m2 n nh o on oo p r r2 rr s s2 t
    u un v w x y z)
set(terunatts_pairs "")
foreach(first ${terunatts_phonemes})
  foreach(second ${terunatts_phonemes})
    string(APPEND terunatts_pairs "${first}-${second}\n")
  endforeach()
endforeach()
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/portug.dfn.new "${terunatts_pairs}")
configure_file(${CMAKE_CURRENT_BINARY_DIR}/portug.dfn.new ${CMAKE_CURRENT_BINARY_DIR}/portug.dfn
               COPYONLY)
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
add_custom_command(
  OUTPUT ${kit_terunatts}/portug.dfn
  COMMAND ${CMAKE_COMMAND} -E make_directory ${kit_terunatts}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_BINARY_DIR}/portug.dfn ${kit_terunatts}/portug.dfn
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/portug.dfn
  COMMENT "Writing the voice's diphone list into the voice kit"
  VERBATIM)
list(APPEND terunatts_outputs ${kit_terunatts}/portug.dfn)
add_custom_target(voicekit_terunatts ALL DEPENDS ${terunatts_outputs})
install(DIRECTORY ${kit_terunatts} DESTINATION ${ZORAVE_INSTALL_FAMILY_DIR})

# The agreement of the voice's rules with espeak-ng's pt-br phonemes.
add_executable(voice_agreement ${terunatts_source}/voice_agreement.cpp)
target_link_libraries(voice_agreement PRIVATE zorave_mbrolavoice)
# Over 5,000 words of the word list: at least 97 % of the phonemes and of
# the stressed vowels agree.
add_test(NAME voice_agreement
         COMMAND voice_agreement ${kit_terunatts} /usr/share/dict/brazilian 5000
                 --min-phonemes 97 --min-stress 97)
