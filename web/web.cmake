# The browser build: build-web/fixbench.html with its .js, .wasm and .data (the fonts).
#
# The browser backend (src/platform/web) draws with the desktop backend's GL renderer, text and
# capture code, which use OpenGL ES 3.0 and nothing of SDL; the window and the mixer stay desktop
# only. Emscripten's system libraries come prebuilt with Debian's package; nothing is downloaded.

file(GLOB FB_WEB_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/web/*.cpp)
set(FB_GL_SOURCES gl_capture gl_renderer gl_util png_file text_layout viewport)
list(TRANSFORM FB_GL_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/src/platform/sdl/)
list(TRANSFORM FB_GL_SOURCES APPEND .cpp)
add_library(fb_web STATIC ${FB_WEB_SOURCES} ${FB_GL_SOURCES})
target_link_libraries(fb_web PUBLIC fb_platform)

set(FB_FONT_DIR /usr/share/fonts/truetype/dejavu)
foreach(font DejaVuSans.ttf DejaVuSans-Bold.ttf)
  if(NOT EXISTS ${FB_FONT_DIR}/${font})
    message(FATAL_ERROR "${FB_FONT_DIR}/${font} is missing: install fonts-dejavu-core")
  endif()
endforeach()

add_executable(fixbench ${CMAKE_SOURCE_DIR}/web/web_main.cpp ${CMAKE_SOURCE_DIR}/web/no_spawn.cpp
  ${CMAKE_SOURCE_DIR}/app/scenes.cpp ${CMAKE_SOURCE_DIR}/app/game_scenes.cpp
  ${CMAKE_SOURCE_DIR}/app/game_session.cpp ${CMAKE_SOURCE_DIR}/app/monkey_session.cpp
  ${CMAKE_SOURCE_DIR}/app/options.cpp ${CMAKE_SOURCE_DIR}/app/game_options.cpp)
set_target_properties(fixbench PROPERTIES SUFFIX ".html")
target_include_directories(fixbench PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(fixbench PRIVATE fb_game fb_web)
target_link_options(fixbench PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1
  -sMINIFY_HTML=0
  -lidbfs.js
  # The browser tests read the data folder through FS.
  "SHELL:-sEXPORTED_RUNTIME_METHODS=['FS']"
  "SHELL:--shell-file ${CMAKE_SOURCE_DIR}/web/shell.html"
  "SHELL:--preload-file ${FB_FONT_DIR}/DejaVuSans.ttf@${FB_FONT_DIR}/DejaVuSans.ttf"
  "SHELL:--preload-file ${FB_FONT_DIR}/DejaVuSans-Bold.ttf@${FB_FONT_DIR}/DejaVuSans-Bold.ttf")
set_property(TARGET fixbench APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/shell.html)
set_source_files_properties(${CMAKE_SOURCE_DIR}/app/options.cpp PROPERTIES
  COMPILE_OPTIONS "-include;${CMAKE_SOURCE_DIR}/web/compat/from_chars_double.h")
