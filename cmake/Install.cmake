# Installing the programs with their desktop entry and icon, and packing them
# into a Debian package with `cpack -G DEB`. Included at the end of the root
# CMakeLists.txt, once every target exists.
include(GNUInstallDirs)

# The programs, each with its manual page (PackageDocs.cmake, included below).
set(_vorin_programs vorin-editor vorin-level vorin-demo-graphics)
install(TARGETS ${_vorin_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# strip leaves the .comment section (the compilers' names and versions), which
# lintian counts as unneeded in a stripped program; a stripping install, as
# CPack's below, takes it out too.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program ${_vorin_programs})
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\"
        COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()")

# The Tiled extension; `vorin-level enable-tiled` links it for a user.
install(FILES ${PROJECT_SOURCE_DIR}/tiled/vorin-level.js
        DESTINATION ${CMAKE_INSTALL_DATADIR}/vorin-pc-editor/tiled)
# A build that puts the programs into one folder (scripts/run.sh's build-run/bin) gets the
# extension where an install would put it beside that folder, so enable-tiled works there too.
if(CMAKE_RUNTIME_OUTPUT_DIRECTORY)
  configure_file(${PROJECT_SOURCE_DIR}/tiled/vorin-level.js
    ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/../${CMAKE_INSTALL_DATADIR}/vorin-pc-editor/tiled/vorin-level.js
    COPYONLY)
endif()

install(FILES ${PROJECT_SOURCE_DIR}/app/vorin-editor.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The icons are made by scripts/make-pictures.sh; each goes under its own size.
install(FILES ${PROJECT_SOURCE_DIR}/app/icons/vorin-editor.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps)
foreach(_size 64 48)
  install(FILES ${PROJECT_SOURCE_DIR}/app/icons/vorin-editor-${_size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps
          RENAME vorin-editor.png)
endforeach()

set(VORIN_PACKAGE_MAINTAINER "Vorin Pc Editor developers <vorin-pc-editor@example.org>"
    CACHE STRING "Maintainer field of the Debian package")

include(${CMAKE_CURRENT_LIST_DIR}/PackageDocs.cmake)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorin-pc-editor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${VORIN_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "level editor for the TI-89 game Vorin")
# One line per line of the package's description; CPack indents them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Vorin is a side-scrolling platform game for the TI-89 graphing calculator."
  "This desktop editor makes its levels: paint the foreground tiles and the"
  "background pieces with the mouse, then save the level as a TI-89 variable"
  "file ready to send to the calculator."
  "The editor reads the game graphics, main.vrnx.89y and backgraph.89y, from"
  "the folder it is started in; vorin-demo-graphics writes a set of them.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VORIN_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from dpkg-shlibdeps; Qt loads its window-system plugin at run
# time, so that package is named by hand.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
include(CPack)
