# SPDX-License-Identifier: MIT
# Reads CHANGELOG.md, the one place where versions are dated and described, and
# gives what the package needs from it: the Debian changelog, the AppStream
# release list and the date of the newest version for the manual pages.
#
# CHANGELOG.md holds, after its title and introduction, one entry per version,
# newest first:
#   ## 1.1.0 (2026-12-25)
#   - a change, in a line or several
#     (continued two spaces in)
# The newest entry must be the project's version, so nothing ships undated.

# VORIN_CHANGELOG names another file for the tests of this reader.
if(NOT DEFINED VORIN_CHANGELOG)
  set(VORIN_CHANGELOG ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
endif()
set(_vorin_changelog ${VORIN_CHANGELOG})
if(NOT CMAKE_SCRIPT_MODE_FILE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_vorin_changelog})
endif()

# CMake's lists split at ';' and treat brackets specially, so the text travels
# with those three characters as stand-ins until it is written out.
macro(_vorin_hide var)
  string(REPLACE ";" "{vorin-semicolon}" ${var} "${${var}}")
  string(REPLACE "[" "{vorin-open}" ${var} "${${var}}")
  string(REPLACE "]" "{vorin-close}" ${var} "${${var}}")
endmacro()
macro(_vorin_restore var)
  string(REPLACE "{vorin-semicolon}" ";" ${var} "${${var}}")
  string(REPLACE "{vorin-open}" "[" ${var} "${${var}}")
  string(REPLACE "{vorin-close}" "]" ${var} "${${var}}")
endmacro()

macro(_vorin_end_item)
  if(NOT item STREQUAL "")
    list(APPEND items_${version} "${item}")
    set(item "")
  endif()
endmacro()

# Parses the file into VORIN_CHANGELOG_VERSIONS (newest first) and, for each
# version V, VORIN_CHANGELOG_DATE_<V> and VORIN_CHANGELOG_ITEMS_<V> (a list, one
# change each with its lines joined, in the stand-ins above).
function(vorin_read_changelog)
  file(READ ${_vorin_changelog} content)
  _vorin_hide(content)
  string(REPLACE "\n" ";" lines "${content}")
  set(versions "")
  set(version "")
  set(item "")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "^## ")
      _vorin_end_item()
      if(NOT line MATCHES "^## ([0-9]+\\.[0-9]+\\.[0-9]+) \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)$")
        message(FATAL_ERROR "CHANGELOG.md:${number}: a version's heading reads '## 1.2.3 (YYYY-MM-DD)'")
      endif()
      set(version ${CMAKE_MATCH_1})
      list(APPEND versions ${version})
      set(VORIN_CHANGELOG_DATE_${version} ${CMAKE_MATCH_2} PARENT_SCOPE)
      set(items_${version} "")
    elseif(version STREQUAL "")
      # The title and the introduction.
    elseif(line MATCHES "^- (.*)$")
      _vorin_end_item()
      set(item "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^  +([^ ].*)$" AND NOT item STREQUAL "")
      string(APPEND item " ${CMAKE_MATCH_1}")
    elseif(line STREQUAL "")
      _vorin_end_item()
    else()
      message(FATAL_ERROR "CHANGELOG.md:${number}: a version's changes are items that start with '- '")
    endif()
  endforeach()
  _vorin_end_item()
  if(versions STREQUAL "")
    message(FATAL_ERROR "CHANGELOG.md holds no version")
  endif()
  foreach(v IN LISTS versions)
    if("${items_${v}}" STREQUAL "")
      message(FATAL_ERROR "CHANGELOG.md: version ${v} lists no change")
    endif()
    set(VORIN_CHANGELOG_ITEMS_${v} "${items_${v}}" PARENT_SCOPE)
  endforeach()
  set(VORIN_CHANGELOG_VERSIONS ${versions} PARENT_SCOPE)
endfunction()

# The text wrapped at `width` columns, the first line after `first`, the others
# after `rest`.
function(_vorin_wrap out text width first rest)
  string(REGEX REPLACE " +" ";" words "${text}")
  set(result "")
  set(line "${first}")
  set(empty TRUE)
  foreach(word IN LISTS words)
    # Measured as printed, with the stand-ins back.
    set(probe "${line} ${word}")
    _vorin_restore(probe)
    string(LENGTH "${probe}" length)
    if(NOT empty AND length GREATER width)
      string(APPEND result "${line}\n")
      set(line "${rest}${word}")
    elseif(empty)
      string(APPEND line "${word}")
    else()
      string(APPEND line " ${word}")
    endif()
    set(empty FALSE)
  endforeach()
  set(${out} "${result}${line}\n" PARENT_SCOPE)
endfunction()

# A date as Debian's changelog writes it: "Fri, 25 Dec 2026 12:00:00 +0000".
function(_vorin_rfc2822_date out date)
  string(REGEX MATCH "^([0-9]+)-0?([0-9]+)-0?([0-9]+)$" _ "${date}")
  set(y ${CMAKE_MATCH_1})
  set(m ${CMAKE_MATCH_2})
  set(d ${CMAKE_MATCH_3})
  # Sakamoto's weekday: 0 is a Sunday.
  set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  math(EXPR month_index "${m} - 1")
  list(GET offsets ${month_index} offset)
  if(m LESS 3)
    math(EXPR y "${y} - 1")
  endif()
  math(EXPR weekday "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${offset} + ${d}) % 7")
  set(days Sun Mon Tue Wed Thu Fri Sat)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(GET days ${weekday} day_name)
  list(GET months ${month_index} month_name)
  string(SUBSTRING "${date}" 0 4 year)
  set(${out} "${day_name}, ${d} ${month_name} ${year} 12:00:00 +0000" PARENT_SCOPE)
endfunction()

# The changelog in Debian's format, which lintian reads in a native package's
# usr/share/doc/<package>/changelog.gz.
function(vorin_debian_changelog out package maintainer)
  set(text "")
  foreach(v IN LISTS VORIN_CHANGELOG_VERSIONS)
    string(APPEND text "${package} (${v}) unstable; urgency=medium\n\n")
    foreach(item IN LISTS VORIN_CHANGELOG_ITEMS_${v})
      _vorin_wrap(wrapped "${item}" 78 "  * " "    ")
      string(APPEND text "${wrapped}")
    endforeach()
    _vorin_rfc2822_date(stamp ${VORIN_CHANGELOG_DATE_${v}})
    string(APPEND text "\n -- ${maintainer}  ${stamp}\n\n")
  endforeach()
  string(REGEX REPLACE "\n\n$" "\n" text "${text}")
  _vorin_restore(text)
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The <release> elements of the AppStream metadata, each version's changes as a
# list; `code` in the changelog stays code.
function(vorin_appstream_releases out)
  set(xml "")
  foreach(v IN LISTS VORIN_CHANGELOG_VERSIONS)
    string(APPEND xml "    <release version=\"${v}\" date=\"${VORIN_CHANGELOG_DATE_${v}}\">\n"
                      "      <description>\n        <ul>\n")
    foreach(item IN LISTS VORIN_CHANGELOG_ITEMS_${v})
      string(REPLACE "&" "&amp;" item "${item}")
      string(REPLACE "<" "&lt;" item "${item}")
      string(REPLACE ">" "&gt;" item "${item}")
      string(REGEX REPLACE "`([^`]*)`" "<code>\\1</code>" item "${item}")
      string(APPEND xml "          <li>${item}</li>\n")
    endforeach()
    string(APPEND xml "        </ul>\n      </description>\n    </release>\n")
  endforeach()
  _vorin_restore(xml)
  set(${out} "${xml}" PARENT_SCOPE)
endfunction()

vorin_read_changelog()
list(GET VORIN_CHANGELOG_VERSIONS 0 _vorin_newest)
if(NOT _vorin_newest VERSION_EQUAL PROJECT_VERSION)
  message(FATAL_ERROR "CHANGELOG.md's newest entry is ${_vorin_newest}, but the project's "
    "version is ${PROJECT_VERSION}: add an entry for ${PROJECT_VERSION} at its top")
endif()
set(VORIN_RELEASE_DATE ${VORIN_CHANGELOG_DATE_${PROJECT_VERSION}})
