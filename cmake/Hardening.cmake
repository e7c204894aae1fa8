# Debian's hardening for the release builds (RelWithDebInfo, Release) and so for
# the package: the flags `dpkg-buildflags` gives with hardening=+all (stack
# protector, _FORTIFY_SOURCE=2, format security, RELRO, BIND_NOW), and PIE.
# Included by the root CMakeLists.txt. The sanitizer build keeps its own flags,
# since _FORTIFY_SOURCE's checked functions hide the calls ASan intercepts; the
# fuzz build is a project of its own (fuzz/) and never includes this.
option(VORIN_HARDENING "Build RelWithDebInfo and Release with Debian's hardening flags" ON)

# The flags applied, for the package test to read from the cache.
set(VORIN_HARDENING_FLAGS "" CACHE INTERNAL "Hardening flags of the release builds")
if(NOT VORIN_HARDENING OR VORIN_SANITIZE)
  return()
endif()

find_program(VORIN_DPKG_BUILDFLAGS dpkg-buildflags)
mark_as_advanced(VORIN_DPKG_BUILDFLAGS)

# One kind of flags (CXXFLAGS, CPPFLAGS, LDFLAGS) as a list. Without the
# reproducible builds' -ffile-prefix-map and -fdebug-prefix-map, which would
# make __FILE__ and the debug information's paths relative to wherever cmake
# ran: the tests find their data beside __FILE__, and a debugger the sources.
function(_vorin_buildflags out kind)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env
            "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=-fixfilepath,-fixdebugpath"
            ${VORIN_DPKG_BUILDFLAGS} --get ${kind}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  # The build type sets the optimisation and the debug information
  # (RelWithDebInfo's -O2 -g are dpkg-buildflags' own).
  list(FILTER flags EXCLUDE REGEX "^-(O[0-9a-z]*|g[0-9]*)$")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

if(VORIN_DPKG_BUILDFLAGS)
  _vorin_buildflags(_vorin_cxxflags CXXFLAGS)
  _vorin_buildflags(_vorin_cppflags CPPFLAGS)
  _vorin_buildflags(_vorin_ldflags LDFLAGS)
  set(_vorin_source "dpkg-buildflags")
else()
  # What dpkg-buildflags gives on Debian 12, for systems without dpkg. Their
  # compiler may define _FORTIFY_SOURCE itself, at another level.
  set(_vorin_cxxflags -fstack-protector-strong -Wformat -Werror=format-security)
  set(_vorin_cppflags -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2)
  set(_vorin_ldflags -Wl,-z,relro -Wl,-z,now)
  set(_vorin_source "built-in flags, dpkg-buildflags not found")
endif()

# Debian's compilers make PIE by default; this asks for it everywhere else.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported()

set(_vorin_release $<CONFIG:RelWithDebInfo,Release>)
add_compile_options("$<${_vorin_release}:${_vorin_cxxflags};${_vorin_cppflags}>")
add_link_options("$<${_vorin_release}:${_vorin_ldflags}>")

set(VORIN_HARDENING_FLAGS ${_vorin_cxxflags} ${_vorin_cppflags} ${_vorin_ldflags}
    CACHE INTERNAL "Hardening flags of the release builds")
list(JOIN VORIN_HARDENING_FLAGS " " _vorin_shown)
message(STATUS "Hardening of RelWithDebInfo and Release (${_vorin_source}): ${_vorin_shown}")
