# SPDX-License-Identifier: MIT
# What Debian and the desktop expect beside the programs: the manual pages, the
# shell completion, the AppStream metadata, the copyright file and the changelog.
# Every version and date in them comes from the project's version and
# CHANGELOG.md. They are written into VORIN_PACKAGE_DOCS, which the root
# CMakeLists.txt names. Included by Install.cmake, which names the programs and
# the maintainer.
include(${CMAKE_CURRENT_LIST_DIR}/Changelog.cmake)

set(VORIN_HOMEPAGE "https://vorin-pc-editor.example.org"
    CACHE STRING "Home page of the project, which also serves the screenshot for software centres")
# An AppStream id names the program for good, so it is set here once.
set(VORIN_APPSTREAM_ID org.example.vorin_pc_editor)

set(_vorin_compressed "")

# Debian wants manual pages and changelogs compressed with gzip -9, without a
# name or time stamp that would make two builds differ.
function(_vorin_gzip file)
  add_custom_command(OUTPUT ${file}.gz
    COMMAND gzip -9nkf ${file}
    DEPENDS ${file}
    COMMENT "Compressing ${file}" VERBATIM)
  set(_vorin_compressed ${_vorin_compressed} ${file}.gz PARENT_SCOPE)
endfunction()

# Writes the file only when its text changed, so the build redoes nothing after
# a configure that changed nothing.
function(_vorin_write_if_changed path text)
  file(WRITE ${path}.new "${text}")
  configure_file(${path}.new ${path} COPYONLY)
  file(REMOVE ${path}.new)
endfunction()

set(_vorin_man_pages "")
foreach(_program ${_vorin_programs})
  configure_file(${PROJECT_SOURCE_DIR}/docs/man/${_program}.1.in
                 ${VORIN_PACKAGE_DOCS}/man/${_program}.1 @ONLY)
  _vorin_gzip(${VORIN_PACKAGE_DOCS}/man/${_program}.1)
  list(APPEND _vorin_man_pages ${VORIN_PACKAGE_DOCS}/man/${_program}.1.gz)
endforeach()

vorin_debian_changelog(_vorin_changelog_text vorin-pc-editor "${VORIN_PACKAGE_MAINTAINER}")
_vorin_write_if_changed(${VORIN_PACKAGE_DOCS}/changelog "${_vorin_changelog_text}")
_vorin_gzip(${VORIN_PACKAGE_DOCS}/changelog)

# The copyright file in Debian's machine-readable form, around the text of LICENSE.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE _vorin_license)
if(NOT _vorin_license MATCHES "Copyright \\(c\\) ([^\n]+)\n\n(.*)$")
  message(FATAL_ERROR "LICENSE lacks its 'Copyright (c) YEAR HOLDER' line")
endif()
set(_vorin_holder ${CMAKE_MATCH_1})
string(STRIP "${CMAKE_MATCH_2}" _vorin_terms)
string(REGEX REPLACE "\n\n" "\n.\n" _vorin_terms "${_vorin_terms}")
string(REGEX REPLACE "\n" "\n " _vorin_terms "${_vorin_terms}")
_vorin_write_if_changed(${VORIN_PACKAGE_DOCS}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Vorin Pc Editor
Upstream-Contact: ${VORIN_PACKAGE_MAINTAINER}

Files: *
Copyright: ${_vorin_holder}
License: MIT

License: MIT
 ${_vorin_terms}
")

vorin_appstream_releases(VORIN_APPSTREAM_RELEASES)
configure_file(${PROJECT_SOURCE_DIR}/app/vorin-editor.metainfo.xml.in
               ${VORIN_PACKAGE_DOCS}/${VORIN_APPSTREAM_ID}.metainfo.xml @ONLY)

add_custom_target(vorin-package-docs ALL DEPENDS ${_vorin_compressed})

install(FILES ${_vorin_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/cli/vorin-level.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME vorin-level)
install(FILES ${VORIN_PACKAGE_DOCS}/${VORIN_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# Under the package's name, where Debian looks, not the project's.
install(FILES ${VORIN_PACKAGE_DOCS}/copyright ${VORIN_PACKAGE_DOCS}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vorin-pc-editor)
