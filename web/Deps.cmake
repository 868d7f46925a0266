# The browser build's libraries, built by scripts/build-web.sh into TH_WEB_DEPS from
# Debian's source packages (SDL2, SDL2_mixer, Bullet, Dear ImGui) plus the header-only ones.
# They take the target names the desktop build gets from CMake and pkg-config files, so the
# layers below link the same way in both builds.
set(TH_WEB_DEPS "" CACHE PATH "The browser libraries (made by scripts/build-web.sh)")
if(NOT EXISTS "${TH_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "The browser build is made by scripts/build-web.sh (TH_WEB_DEPS has no libraries).")
endif()
set(TH_WEB_INCLUDE "${TH_WEB_DEPS}/include")

function(th_web_target name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LIBS;INCLUDES;DEFINES")
  add_library(${name} INTERFACE IMPORTED)
  set(libs)
  foreach(lib ${arg_LIBS})
    list(APPEND libs "${TH_WEB_DEPS}/lib/${lib}")
  endforeach()
  set(incs)
  foreach(inc ${arg_INCLUDES})
    list(APPEND incs "${TH_WEB_INCLUDE}/${inc}")
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${libs}"
    INTERFACE_INCLUDE_DIRECTORIES "${incs}" INTERFACE_COMPILE_DEFINITIONS "${arg_DEFINES}")
endfunction()

th_web_target(SDL2::SDL2 LIBS libSDL2.a INCLUDES SDL2)
th_web_target(SDL2_mixer::SDL2_mixer LIBS libSDL2_mixer.a INCLUDES SDL2)
th_web_target(PkgConfig::BULLET LIBS libBulletAll.a INCLUDES bullet)
th_web_target(PkgConfig::IMGUI LIBS libimgui.a INCLUDES imgui DEFINES IMGUI_IMPL_OPENGL_ES3)
th_web_target(PkgConfig::STB INCLUDES stb)
th_web_target(spdlog::spdlog INCLUDES . DEFINES FMT_HEADER_ONLY)
th_web_target(nlohmann_json::nlohmann_json INCLUDES .)
th_web_target(glm::glm INCLUDES .)
# WebGL 2 comes with the toolchain (the link options in web/Target.cmake); there are no threads.
th_web_target(PkgConfig::GLES)
th_web_target(Threads::Threads)
# The ImGui archive holds its OpenGL ES 3 backend already.
add_library(th_imgui INTERFACE)
target_link_libraries(th_imgui INTERFACE PkgConfig::IMGUI)
# Recast/Detour run in the browser as the @recast-navigation/wasm module beside the game,
# reached from src/platform/web/WebNavMesh.cpp; nothing of them is linked in.
th_web_target(Recast::Recast)
th_web_target(Recast::Detour)
