# SPDX-License-Identifier: MIT
# The reader of CHANGELOG.md (cmake/Changelog.cmake) on small changelogs: what
# the package gets from a good one, and the mistakes that stop the build.
# Run as: cmake -DSOURCE_DIR=... -DWORK_DIR=... -P changelog_test.cmake
set(failures 0)
macro(expect_equal what got want)
  if(NOT "${got}" STREQUAL "${want}")
    message(SEND_ERROR "${what}:\n--- got\n${got}\n--- wanted\n${want}")
    math(EXPR failures "${failures} + 1")
  endif()
endmacro()

# Text that CMake's lists and Debian's format could mangle: a semicolon, brackets,
# markup, an item over several lines, and one too long for a single line.
file(WRITE ${WORK_DIR}/good.md [=[
# Changelog

An introduction, which no version holds.

## 2.0.0 (2027-03-01)

- One; two [three] `--scale 2` & <four>.
- An item of several lines that goes on and on past the width of a Debian
  changelog line,
  so that it wraps.

## 1.9.0 (2024-02-29)
- A leap day.
]=])
set(VORIN_CHANGELOG ${WORK_DIR}/good.md)
set(PROJECT_VERSION 2.0.0)
include(${SOURCE_DIR}/cmake/Changelog.cmake)

expect_equal("versions" "${VORIN_CHANGELOG_VERSIONS}" "2.0.0;1.9.0")
expect_equal("release date" "${VORIN_RELEASE_DATE}" "2027-03-01")
vorin_debian_changelog(debian demo "A Maintainer <a@example.org>")
expect_equal("Debian changelog" "${debian}" [=[
demo (2.0.0) unstable; urgency=medium

  * One; two [three] `--scale 2` & <four>.
  * An item of several lines that goes on and on past the width of a Debian
    changelog line, so that it wraps.

 -- A Maintainer <a@example.org>  Mon, 1 Mar 2027 12:00:00 +0000

demo (1.9.0) unstable; urgency=medium

  * A leap day.

 -- A Maintainer <a@example.org>  Thu, 29 Feb 2024 12:00:00 +0000
]=])
vorin_appstream_releases(releases)
expect_equal("AppStream releases" "${releases}" [=[
    <release version="2.0.0" date="2027-03-01">
      <description>
        <ul>
          <li>One; two [three] <code>--scale 2</code> &amp; &lt;four&gt;.</li>
          <li>An item of several lines that goes on and on past the width of a Debian changelog line, so that it wraps.</li>
        </ul>
      </description>
    </release>
    <release version="1.9.0" date="2024-02-29">
      <description>
        <ul>
          <li>A leap day.</li>
        </ul>
      </description>
    </release>
]=])

# Each mistake stops the reading with a message that says what to mend.
set(cases
  "version|## 1.9.0 (2024-02-29)\n- A change.\n|newest entry is 1.9.0, but the project's version is 2.0.0"
  "heading|## 2.0.0 of 2027-03-01\n- A change.\n|CHANGELOG.md:1: a version's heading reads"
  "paragraph|## 2.0.0 (2027-03-01)\nA paragraph.\n|CHANGELOG.md:2: a version's changes are items"
  "empty|## 2.0.0 (2027-03-01)\n\n|version 2.0.0 lists no change"
  "none|# Changelog\n|CHANGELOG.md holds no version")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 text)
  list(GET parts 2 message)
  string(REPLACE "\\n" "\n" text "${text}")
  file(WRITE ${WORK_DIR}/${name}.md "${text}")
  file(WRITE ${WORK_DIR}/${name}.cmake "set(VORIN_CHANGELOG ${WORK_DIR}/${name}.md)
set(PROJECT_VERSION 2.0.0)
include(${SOURCE_DIR}/cmake/Changelog.cmake)
")
  execute_process(COMMAND ${CMAKE_COMMAND} -P ${WORK_DIR}/${name}.cmake
                  RESULT_VARIABLE status ERROR_VARIABLE error)
  string(FIND "${error}" "${message}" at)
  if(status EQUAL 0 OR at EQUAL -1)
    message(SEND_ERROR "a changelog with a wrong ${name} was not refused with '${message}' "
      "(status ${status}): ${error}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} changelog checks failed")
endif()
message(STATUS "changelog checks passed")
