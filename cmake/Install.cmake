# Where an install puts things (GNUInstallDirs), and the Debian package CPack makes of it. The game finds
# its data from its own folder as ../share/boostrun/content, so the binary's folder (bin, or games in
# the packaging preset) must sit beside share.

# A build tree lays its data out as an install does, so its programs find it the same way.
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/share/boostrun)
file(CREATE_LINK ${PROJECT_SOURCE_DIR}/content ${PROJECT_BINARY_DIR}/share/boostrun/content SYMBOLIC)

set(desktop_dir ${PROJECT_SOURCE_DIR}/desktop)
set(generated ${PROJECT_BINARY_DIR}/desktop)

# The PNG icons, drawn by the same code as the window's icon.
add_executable(boostrun-icons app/icon_tool.cpp)
target_link_libraries(boostrun-icons PRIVATE boostrun_icon eng_gl)
add_custom_command(OUTPUT ${generated}/icons/256x256/apps/boostrun.png
    COMMAND boostrun-icons ${generated}/icons
    DEPENDS boostrun-icons
    COMMENT "Drawing the icons")

# The man page, from --help and --version.
find_program(BOOSTRUN_HELP2MAN help2man)
if(BOOSTRUN_HELP2MAN)
    add_custom_command(OUTPUT ${generated}/boostrun.6 ${generated}/boostrun.6.gz
        COMMAND ${CMAKE_COMMAND} -DHELP2MAN=${BOOSTRUN_HELP2MAN} -DGAME=$<TARGET_FILE:boostrun>
                -DINCLUDE=${desktop_dir}/boostrun.h2m -DOUTPUT=${generated}/boostrun.6
                -P ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake
        DEPENDS boostrun ${desktop_dir}/boostrun.h2m ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake
        COMMENT "Writing the man page")
    set(man_page ${generated}/boostrun.6.gz)
else()
    message(STATUS "help2man not found: no man page (scripts/setup-deps installs it)")
endif()
add_custom_target(boostrun_desktop_files ALL DEPENDS ${generated}/icons/256x256/apps/boostrun.png ${man_page})

install(TARGETS boostrun RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY content/levels content/strings DESTINATION ${CMAKE_INSTALL_DATADIR}/boostrun/content)
install(FILES content/vehicles.json DESTINATION ${CMAKE_INSTALL_DATADIR}/boostrun/content)
install(FILES ${desktop_dir}/boostrun.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The metainfo names the game's home page when the build has one.
set(BOOSTRUN_METAINFO_URL "")
if(BOOSTRUN_WEBSITE)
    set(BOOSTRUN_METAINFO_URL "  <url type=\"homepage\">${BOOSTRUN_WEBSITE}</url>\n")
    string(REPLACE "&" "&amp;" BOOSTRUN_METAINFO_URL "${BOOSTRUN_METAINFO_URL}")
endif()
configure_file(${desktop_dir}/boostrun.metainfo.xml.in ${generated}/boostrun.metainfo.xml @ONLY)
install(FILES ${generated}/boostrun.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${desktop_dir}/boostrun.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(DIRECTORY ${generated}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
if(man_page)
    install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endif()
install(FILES LICENSE CHANGELOG DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(BOOSTRUN_MAINTAINER "boostrun developers <developers@boostrun.invalid>" CACHE STRING
    "The Debian package's maintainer, as Name <address>")

# A Debian package also carries the licence as its copyright file and a compressed changelog.
option(BOOSTRUN_DEBIAN_DOCS "Install copyright and changelog.gz in the doc folder, as a Debian package has them" OFF)
if(BOOSTRUN_DEBIAN_DOCS)
    configure_file(desktop/changelog.in ${generated}/changelog @ONLY)
    add_custom_command(OUTPUT ${generated}/changelog.gz
        COMMAND gzip -9 -n -c ${generated}/changelog > ${generated}/changelog.gz
        DEPENDS ${generated}/changelog
        COMMENT "Compressing the changelog")
    add_custom_target(boostrun_debian_docs ALL DEPENDS ${generated}/changelog.gz)
    install(FILES ${generated}/changelog.gz ${PROJECT_SOURCE_DIR}/desktop/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

# The Debian package (scripts/package): Depends come from the libraries the binary links, plus the font
# the UI draws with, which is read as a file and so invisible to that search.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME boostrun)
set(CPACK_PACKAGE_VENDOR "boostrun developers")
set(CPACK_PACKAGE_CONTACT "${BOOSTRUN_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "rocket car launch game")
set(CPACK_PACKAGE_DESCRIPTION
    "Your rocket car speeds down a long track, jumps off the ramp and fires its\n"
    "boosters while their fuel lasts; where the thrown driver comes to rest is your\n"
    "score, paid out in coins to spend on longer boosts, a faster start and a\n"
    "stronger jump. Five levels, breakable walls and crates, pickups, spectators\n"
    "beside the track and seven languages.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${BOOSTRUN_WEBSITE}")
set(CPACK_STRIP_FILES ON)
include(CPack)
