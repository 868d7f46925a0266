# The browser build's output (scripts/build-web.sh): timber-haul.js, .wasm and .data (the
# levels and the fonts, preloaded into the in-memory file system), the page (index.html)
# and the navigation module, in TH_WEB_OUT.
set(TH_WEB_OUT "${CMAKE_BINARY_DIR}/out" CACHE PATH "Where the page and the game go")
set(TH_WEB_NAV "" CACHE PATH "The @recast-navigation/wasm package folder (its dist/ is copied beside the game)")
set(TH_FONT_DIR "/usr/share/fonts/truetype/dejavu" CACHE PATH "DejaVuSans.ttf and DejaVuSans-Bold.ttf")

set_target_properties(timber-haul PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${TH_WEB_OUT}" SUFFIX ".js")
target_link_options(timber-haul PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sENVIRONMENT=web -sEXPORTED_RUNTIME_METHODS=[FS,UTF8ToString]
  # SDL's audio reaches for two of emscripten's JavaScript functions at run time.
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library-funcs.json"
  -lidbfs.js
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${TH_FONT_DIR}/DejaVuSans.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
  "SHELL:--preload-file ${TH_FONT_DIR}/DejaVuSans-Bold.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")
set_property(TARGET timber-haul APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/pre.js")

# The page and, beside it, the navigation module it loads before the game.
add_custom_command(TARGET timber-haul POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different "${CMAKE_SOURCE_DIR}/web/index.html" "${TH_WEB_OUT}/index.html")
if(TH_WEB_NAV)
  add_custom_command(TARGET timber-haul POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${TH_WEB_NAV}/dist/recast-navigation.wasm.js"
            "${TH_WEB_NAV}/dist/recast-navigation.wasm.wasm" "${TH_WEB_OUT}/")
endif()
