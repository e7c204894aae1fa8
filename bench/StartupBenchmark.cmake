# The editor's start-up to a mapped window under Xvfb, against a window of its
# controls alone and a bare window of the same size, started in the same run. Included from bench/CMakeLists.txt.
find_package(X11)
if(NOT X11_FOUND)
  message(STATUS "Xlib (libx11-dev) not found: startup_benchmark is not built")
  return()
endif()

# The floor: a plain QWidget of the editor's size and title.
add_executable(bare_window ${CMAKE_CURRENT_LIST_DIR}/bare_window.cpp)
target_link_libraries(bare_window PRIVATE Qt6::Widgets)
# The editor's controls at their places, with no logic and no graphics.
add_executable(controls_window ${CMAKE_CURRENT_LIST_DIR}/controls_window.cpp)
target_link_libraries(controls_window PRIVATE vorin_editor)

# The picture formats only, for writing the graphics files; the editor runs as its own process.
vorin_add_benchmark(startup_benchmark vorin_pictures)
target_link_libraries(startup_benchmark PRIVATE X11::X11)
target_compile_definitions(startup_benchmark PRIVATE
  VORIN_EDITOR_PATH="$<TARGET_FILE:vorin-editor>"
  VORIN_BARE_WINDOW_PATH="$<TARGET_FILE:bare_window>"
  VORIN_CONTROLS_WINDOW_PATH="$<TARGET_FILE:controls_window>")
add_dependencies(startup_benchmark vorin-editor bare_window controls_window)
