# The libraries the engine finds with find_package natively, for the browser build. GLM,
# nlohmann-json and stb are header libraries from Debian's packages; the cross-compiler may not
# search /usr/include as a whole (its C library headers would shadow emscripten's), so each is
# linked into a folder of the build and that folder is searched instead. stb's implementations,
# which Debian ships compiled for the host, are compiled for the browser in stb_implementations.cpp.

# Standard headers that emscripten 3.1.6's libc++ lacks (see web/compat).
include_directories(BEFORE SYSTEM "${CMAKE_CURRENT_LIST_DIR}/compat")
set_source_files_properties("${CMAKE_SOURCE_DIR}/src/platform/store/atomic_file.cpp" PROPERTIES
  COMPILE_OPTIONS "-include;${CMAKE_CURRENT_LIST_DIR}/compat/no_renameat2.h")
# The coroutine library is the deprecated experimental one above. Clang also reports a private
# field that only some builds use (the physics world's engine reference); GCC does not.
add_compile_options(-Wno-deprecated-experimental-coroutine -Wno-unused-private-field)

set(FB_WEB_INCLUDE "${CMAKE_BINARY_DIR}/host-include")
file(MAKE_DIRECTORY "${FB_WEB_INCLUDE}")
foreach(dir glm nlohmann stb)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing: install libglm-dev, nlohmann-json3-dev and libstb-dev")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${FB_WEB_INCLUDE}/${dir}" SYMBOLIC)
endforeach()

add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE "${FB_WEB_INCLUDE}")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${FB_WEB_INCLUDE}")
add_library(Threads::Threads INTERFACE IMPORTED)

add_library(fb_web_stb STATIC "${CMAKE_CURRENT_LIST_DIR}/stb_implementations.cpp")
target_include_directories(fb_web_stb SYSTEM PUBLIC "${FB_WEB_INCLUDE}/stb")
add_library(PkgConfig::STB ALIAS fb_web_stb)
