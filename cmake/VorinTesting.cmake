# The test programs: GoogleTest, one program per library or program.
find_package(GTest REQUIRED)
include(GoogleTest)
find_package(PkgConfig REQUIRED)
# libtifiles2 reads our level files as the calculator link software does.
pkg_check_modules(TIFILES REQUIRED IMPORTED_TARGET tifiles2)
find_package(Qt6 REQUIRED COMPONENTS Test)

# vorin_add_tests(NAME FOLDER LIBRARY [MAIN main.cpp] [LINK libs...])
# One test program per library or program, from every .cpp of its folder,
# linked to that library and nothing above it.
function(vorin_add_tests name folder library)
  cmake_parse_arguments(arg "" "MAIN;LABEL" "LINK;PROPERTIES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
  add_executable(${name} ${sources} ${arg_MAIN})
  target_link_libraries(${name} PRIVATE ${library} GTest::gtest ${arg_LINK})
  if(NOT arg_MAIN)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support ${folder})
  target_compile_definitions(${name} PRIVATE VORIN_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${name} PROPERTIES LABELS ${arg_LABEL} ${arg_PROPERTIES}
    DISCOVERY_TIMEOUT 60)
endfunction()

set(VORIN_TEST_SUPPORT ${PROJECT_SOURCE_DIR}/tests/support)
