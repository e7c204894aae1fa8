# The sources of the three tiers, in one place, so that every build of them
# (the editor's, the fuzzers') compiles the same units.
#   model  - plain C++ on Qt Core at most: the level, its file, the editing rules,
#            the sprite conversion and bitmap bytes, numbers and files.
#   screen - Qt Gui images: pictures, painting, level drawing, palettes, the import.
#   window - Qt Widgets: the window, its picture boxes and messages.
set(VORIN_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)
cmake_path(NORMAL_PATH VORIN_ROOT)

set(VORIN_MODEL_SOURCES
  core/Level.h core/EditingTools.h core/LevelModel.h
  core/NewLevel.cpp core/NewLevel.h
  core/platform/ByteCursor.h core/platform/MouseArgs.h
  core/platform/FileIO.cpp core/platform/FileIO.h
  core/platform/Numbers.cpp core/platform/Numbers.h
  levelfile/LevelCodes.cpp levelfile/LevelCodes.h
  levelfile/LevelFile.cpp levelfile/LevelFile.h
  levelfile/Ti89Header.cpp levelfile/Ti89Header.h
  levelfile/WordTransfer.cpp levelfile/WordTransfer.h
  editing/CellActions.cpp editing/CellActions.h
  editing/EditorMouse.cpp editing/EditorMouse.h
  editing/PaletteClicks.cpp editing/PaletteClicks.h
  editing/PlayField.h
  editing/RectangleCopy.cpp editing/RectangleCopy.h
  graphics/BmpTemplate.cpp graphics/BmpTemplate.h
  graphics/GraphicsImport.cpp graphics/GraphicsImport.h
  graphics/SpriteBitmap.cpp graphics/SpriteBitmap.h
  graphics/SpriteConvert.cpp graphics/SpriteConvert.h
  graphics/SpriteScratch.h)

set(VORIN_SCREEN_SOURCES
  core/platform/Blit.cpp core/platform/Blit.h
  graphics/Graphics.h
  graphics/GraphicsLoader.cpp graphics/GraphicsLoader.h
  graphics/LevelDrawing.cpp graphics/LevelDrawing.h
  graphics/Palettes.cpp graphics/Palettes.h
  graphics/PictureBuilder.cpp graphics/PictureBuilder.h
  graphics/PictureLookup.cpp graphics/PictureLookup.h)

set(VORIN_WINDOW_SOURCES
  core/EditorState.h
  core/Form1.cpp core/Form1.h
  core/platform/MessageSink.cpp core/platform/MessageSink.h
  core/platform/MouseTranslate.cpp core/platform/MouseTranslate.h
  core/platform/PictureBox.cpp core/platform/PictureBox.h
  core/platform/TextBox.cpp core/platform/TextBox.h
  core/platform/WrappingButton.cpp core/platform/WrappingButton.h)

# Tiled maps: a model-tier format of the command-line tool, on Qt Core and zlib.
set(VORIN_TMX_SOURCES tools/level/TmxMap.cpp tools/level/TmxMap.h)

foreach(tier MODEL SCREEN WINDOW TMX)
  list(TRANSFORM VORIN_${tier}_SOURCES PREPEND ${VORIN_ROOT}/)
endforeach()
