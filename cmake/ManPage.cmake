# Writes the man page from the game's --help and --version with help2man (cmake -P, from
# cmake/Install.cmake), and the page compressed as man pages are installed. The help names default
# files under the home folder: it runs with a stand-in home and no XDG variables, and the stand-in
# becomes "~", so no path of the building machine is kept. help2man dates the page from
# SOURCE_DATE_EPOCH when it is set (scripts/package sets it).
set(home "/nonexistent")
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=BOOSTRUN_DATA_DIR --unset=XDG_DATA_HOME --unset=XDG_CONFIG_HOME
            --unset=XDG_CACHE_HOME --unset=XDG_STATE_HOME HOME=${home} LC_ALL=C.UTF-8
            ASAN_OPTIONS=detect_leaks=0
            ${HELP2MAN} --no-info --section=6 --name=rocket\ car\ launch\ game --include=${INCLUDE}
            --output=${OUTPUT}.new ${GAME}
    RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "help2man could not write the man page from ${GAME} --help")
endif()
file(READ ${OUTPUT}.new page)
string(REPLACE "${home}/" "~/" page "${page}")
file(WRITE ${OUTPUT} "${page}")
file(REMOVE ${OUTPUT}.new)
execute_process(COMMAND gzip -9 -n -c ${OUTPUT} OUTPUT_FILE ${OUTPUT}.gz RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "gzip could not compress ${OUTPUT}")
endif()
