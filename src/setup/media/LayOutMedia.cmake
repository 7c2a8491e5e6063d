# Gathers the program folder of the installer media (run by the build with cmake -P):
#   APP_DIR        the built program folder
#   MEDIA          the media folder
#   EDITION        the edition folder under ProgramFile/
#   SETUP, UPDATE  the installer and the updater (UPDATE empty when it is not built)
#   SETTINGS       the settings file the edition ships
#   BLANK_DB_TOOL  the program that writes a blank database
set(edition ${MEDIA}/ProgramFile/${EDITION})
file(MAKE_DIRECTORY ${edition})

file(COPY ${SETUP} DESTINATION ${MEDIA})

set(program_files ${APP_DIR}/Chronex ${APP_DIR}/NoPhoto.bmp ${APP_DIR}/png ${SETTINGS})
file(GLOB languages ${APP_DIR}/*.lng)
file(GLOB help_folders LIST_DIRECTORIES true ${APP_DIR}/Chronex_*)
list(APPEND program_files ${languages})
foreach(folder ${help_folders})
  if(IS_DIRECTORY ${folder})
    list(APPEND program_files ${folder})
  endif()
endforeach()
if(UPDATE)
  list(APPEND program_files ${UPDATE})
endif()
file(COPY ${program_files} DESTINATION ${edition})

# A blank database of its own, never the program folder's, which may hold a developer's data.
set(staged ${MEDIA}/.blank-Chronex.db)
file(REMOVE ${staged})
execute_process(COMMAND ${BLANK_DB_TOOL} ${staged} RESULT_VARIABLE made)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "Cannot write the blank database of the installer media")
endif()
file(RENAME ${staged} ${edition}/Chronex.db)
