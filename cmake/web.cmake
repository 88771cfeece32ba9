# The browser build (emscripten): the SDL2 stack built from Debian's sources by
# scripts/build-web-deps.sh stands in for the system packages under the same target names, so
# every library of the game compiles unchanged. GLOAM_WEB_DEPS is that script's prefix.
set(GLOAM_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps" CACHE PATH "SDL2 stack built for the browser")
set(CMAKE_NO_SYSTEM_FROM_IMPORTED ON)  # our SDL2 headers before emscripten's own SDL 1.2 ones
set(_inc "${GLOAM_WEB_DEPS}/include")
set(_lib "${GLOAM_WEB_DEPS}/lib")
foreach(l SDL2 SDL2_image SDL2_ttf SDL2_mixer freetype)
  if(NOT EXISTS "${_lib}/lib${l}.a")
    message(FATAL_ERROR "${_lib}/lib${l}.a is missing: run scripts/build-web-deps.sh ${GLOAM_WEB_DEPS}")
  endif()
endforeach()

# Exceptions carry the game's errors to its handlers, as on the desktop.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# The libraries are linked by their paths: a -l name would bring emscripten's own ports, which
# download.
add_library(SDL2::SDL2 INTERFACE IMPORTED)
set_target_properties(SDL2::SDL2 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_inc}/SDL2"
  INTERFACE_LINK_LIBRARIES "${_lib}/libSDL2.a")
add_library(SDL2_image::SDL2_image INTERFACE IMPORTED)
set_target_properties(SDL2_image::SDL2_image PROPERTIES
  INTERFACE_LINK_LIBRARIES "${_lib}/libSDL2_image.a;SDL2::SDL2")
add_library(SDL2_ttf::SDL2_ttf INTERFACE IMPORTED)
set_target_properties(SDL2_ttf::SDL2_ttf PROPERTIES
  INTERFACE_LINK_LIBRARIES "${_lib}/libSDL2_ttf.a;${_lib}/libfreetype.a;SDL2::SDL2")
add_library(SDL2_mixer::SDL2_mixer INTERFACE IMPORTED)
set_target_properties(SDL2_mixer::SDL2_mixer PROPERTIES
  INTERFACE_LINK_LIBRARIES "${_lib}/libSDL2_mixer.a;SDL2::SDL2")
# GL comes from the browser (WebGL 2 through <GLES3/gl3.h>); no loader is needed.
add_library(PkgConfig::EPOXY INTERFACE IMPORTED)
# nlohmann's headers only, not the host's whole include folder.
file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/host-include")
file(CREATE_LINK /usr/include/nlohmann "${CMAKE_BINARY_DIR}/host-include/nlohmann" SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${CMAKE_BINARY_DIR}/host-include")

# gloam.js + gloam.wasm + gloam.data (the scrambled content and the start-up assets, preloaded)
# beside the page in web/, and packs/ with the rooms' pictures and sounds, fetched as the rooms
# are entered (tools/web/room_packages.js splits them). GLOAM_WEB_CONTENT is a data folder filled
# by the desktop build's encrypt_all, GLOAM_WEB_ENCRYPT_ALL that encrypt_all, which reads the
# content back to find what each room needs.
macro(gloam_web_app)
  set(GLOAM_WEB_CONTENT "" CACHE PATH "Scrambled game content (a desktop build's data folder)")
  set(GLOAM_WEB_ENCRYPT_ALL "" CACHE FILEPATH "The desktop build's encrypt_all")
  set(GLOAM_WEB_OUT "${CMAKE_BINARY_DIR}/web" CACHE PATH "Where the page and its files go")
  if(NOT EXISTS "${GLOAM_WEB_CONTENT}/db.r")
    message(FATAL_ERROR "GLOAM_WEB_CONTENT must name a data folder holding db.r")
  endif()
  if(NOT EXISTS "${GLOAM_WEB_ENCRYPT_ALL}")
    message(FATAL_ERROR "GLOAM_WEB_ENCRYPT_ALL must name the desktop build's encrypt_all")
  endif()
  file(GLOB _web_src CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/app/web/*.cpp")
  add_executable(gloam ${_web_src})
  # The start-up assets go to web-start/assets (preloaded as /assets), the rooms' packages to
  # ${GLOAM_WEB_OUT}/packs.
  file(GLOB_RECURSE _assets CONFIGURE_DEPENDS "${GLOAM_ASSETS_DIR}/*")
  set(_stage "${CMAKE_BINARY_DIR}/web-start")
  set(_tool "${CMAKE_SOURCE_DIR}/tools/web/room_packages.js")
  add_custom_command(OUTPUT "${_stage}/assets/packages.json"
    COMMAND node "${_tool}" --assets "${GLOAM_ASSETS_DIR}" --content "${GLOAM_WEB_CONTENT}"
      --encrypt-all "${GLOAM_WEB_ENCRYPT_ALL}" --stage "${_stage}" --out "${GLOAM_WEB_OUT}"
    DEPENDS "${_tool}" "${GLOAM_WEB_ENCRYPT_ALL}" "${GLOAM_WEB_CONTENT}/.stamp" ${_assets}
    COMMENT "Splitting the rooms' pictures and sounds into packages")
  add_custom_target(web_packages DEPENDS "${_stage}/assets/packages.json")
  add_dependencies(gloam web_packages)
  target_link_libraries(gloam PRIVATE gloam_system gloam_platform_gl)
  target_compile_definitions(gloam PRIVATE GLOAM_ASSETS_DIR="/assets" GLOAM_DATA_DIR="/data")
  set(_web "${CMAKE_SOURCE_DIR}/web")
  target_link_options(gloam PRIVATE
    -sUSE_WEBGL2=1 -sFULL_ES3=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sEXIT_RUNTIME=0
    # SDL's audio calls these JS helpers, which emscripten 3.1.6 leaves out unless asked.
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${_web}/library_funcs.json"
    "-sEXPORTED_RUNTIME_METHODS=[\"FS\",\"addRunDependency\",\"removeRunDependency\",\"UTF8ToString\",\"ccall\"]"
    -sINVOKE_RUN=1
    "SHELL:--pre-js ${_web}/pre.js"
    "SHELL:--preload-file ${GLOAM_WEB_CONTENT}@/content"
    "SHELL:--preload-file ${_stage}/assets@/assets"
    "SHELL:--exclude-file *.stamp")
  # The package is rebuilt when the content or an asset changes.
  set_target_properties(gloam PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${GLOAM_WEB_OUT}"
    LINK_DEPENDS "${_web}/pre.js;${_web}/library_funcs.json;${GLOAM_WEB_CONTENT}/.stamp;${_stage}/assets/packages.json")
  set(_page)
  foreach(f index.html page.css page.js manifest.webmanifest)
    add_custom_command(OUTPUT "${GLOAM_WEB_OUT}/${f}"
      COMMAND ${CMAKE_COMMAND} -E copy "${_web}/${f}" "${GLOAM_WEB_OUT}/${f}"
      DEPENDS "${_web}/${f}")
    list(APPEND _page "${GLOAM_WEB_OUT}/${f}")
  endforeach()
  add_custom_target(web_page ALL DEPENDS ${_page})
endmacro()
