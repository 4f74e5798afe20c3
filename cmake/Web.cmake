# The browser build (emcmake in build-web/, see scripts/build-web): qmx.js + qmx.wasm + qmx.data
# (content/ preloaded at /data) and our own page from web/. Debian's Emscripten has no ports and
# no system include path of its own for Debian's header-only libraries, so those come through a
# folder of symlinks (never /usr/include itself: it would pull the host's libc headers).
set(QMX_WEB_INCLUDE ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${QMX_WEB_INCLUDE})
foreach(lib glm nlohmann stb)
  if(NOT EXISTS ${QMX_WEB_INCLUDE}/${lib})
    file(CREATE_LINK /usr/include/${lib} ${QMX_WEB_INCLUDE}/${lib} SYMBOLIC)
  endif()
endforeach()
target_include_directories(qmx_platform SYSTEM PUBLIC ${QMX_WEB_INCLUDE} ${QMX_WEB_INCLUDE}/stb)
# The desktop compiler's warnings gate CI (-Werror there); clang 14 here warns about more
# (and about the Coroutines TS header we must use), so warnings stay warnings in this build.
set_property(TARGET qmx_warnings PROPERTY INTERFACE_COMPILE_OPTIONS
  -Wall -Wextra -Wno-unused-parameter -Wno-deprecated-experimental-coroutine)
# JSON parsing reports bad content through exceptions: keep them catchable.
target_compile_options(qmx_platform PUBLIC -fexceptions)

set(QMX_WEB_DIR ${CMAKE_SOURCE_DIR}/web)
file(GLOB_RECURSE QMX_WEB_CONTENT CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
file(GLOB QMX_WEB_PAGE CONFIGURE_DEPENDS ${QMX_WEB_DIR}/*.html ${QMX_WEB_DIR}/*.css ${QMX_WEB_DIR}/page-*.js
     ${QMX_WEB_DIR}/*.webmanifest)
file(GLOB QMX_WEB_ICONS CONFIGURE_DEPENDS ${QMX_WEB_DIR}/icons/*.png)

# The browser has no system fonts folder: the DejaVu faces the UI asks for go into the data
# package at /data/fonts (unless content/ brings its own).
set(QMX_WEB_FONTS)
foreach(font DejaVuSans.ttf DejaVuSans-Bold.ttf)
  set(system_font /usr/share/fonts/truetype/dejavu/${font})
  if(NOT EXISTS ${CMAKE_SOURCE_DIR}/content/fonts/${font} AND EXISTS ${system_font})
    list(APPEND QMX_WEB_FONTS "SHELL:--preload-file ${system_font}@/data/fonts/${font}")
  endif()
endforeach()

target_link_options(qmx PRIVATE
  -fexceptions
  -sUSE_GLFW=3 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -lopenal -lidbfs.js -sFETCH=1
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString
  -sENVIRONMENT=web
  --pre-js ${QMX_WEB_DIR}/pre.js
  --preload-file ${CMAKE_SOURCE_DIR}/content@/data
  ${QMX_WEB_FONTS})
# Relink (repackage qmx.data) when content or the glue changes.
set_property(TARGET qmx APPEND PROPERTY LINK_DEPENDS ${QMX_WEB_CONTENT} ${QMX_WEB_DIR}/pre.js)

# The page itself: copied beside qmx.js. sw.js is written by scripts/build-web (it names the
# build's files and their hash).
add_custom_target(qmx_web_page ALL
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${QMX_WEB_PAGE} ${CMAKE_BINARY_DIR}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${QMX_WEB_ICONS} ${CMAKE_BINARY_DIR}/icons
  DEPENDS ${QMX_WEB_PAGE} ${QMX_WEB_ICONS}
  COMMENT "Copying the web page")
