# The browser build: the web backend (with the shared OpenGL renderer) on the engine, and the browser's main
# on the scenes, linked into index.html, index.js, index.wasm and index.data (the assets) in the build
# folder.
file(GLOB_RECURSE WEB_BACKEND_SOURCES CONFIGURE_DEPENDS src/engine/backends/web/*.cpp src/engine/backends/gl/*.cpp)
add_library(tileduel_webbackend STATIC ${WEB_BACKEND_SOURCES})
# Like the window backend, it is engine code: it links the engine and nothing of the game.
target_link_libraries(tileduel_webbackend PUBLIC tileduel_engine)

file(GLOB WEB_APP_SOURCES CONFIGURE_DEPENDS src/app/web/*.cpp)
add_executable(tileduel_web ${WEB_APP_SOURCES})
tileduel_layer_root(tileduel_web app)
target_link_libraries(tileduel_web PRIVATE tileduel_scenes tileduel_webbackend nlohmann_json::nlohmann_json)
set_target_properties(tileduel_web PROPERTIES OUTPUT_NAME index SUFFIX ".html")
set(WEB_PAGE "${CMAKE_CURRENT_SOURCE_DIR}/src/app/web")
target_link_options(tileduel_web PRIVATE
  -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 -lidbfs.js
  "-sEXPORTED_FUNCTIONS=_main,_tileduel_query,_tileduel_audio_mix,_tileduel_audio_idle,_tileduel_storage_answer"
  "-sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString"
  -sMINIFY_HTML=0
  "--shell-file=${WEB_PAGE}/shell.html"
  "--pre-js=${WEB_PAGE}/pre.js"
  "--preload-file=${CMAKE_CURRENT_SOURCE_DIR}/assets@/assets")
set_property(TARGET tileduel_web APPEND PROPERTY LINK_DEPENDS "${WEB_PAGE}/shell.html" "${WEB_PAGE}/pre.js")
# The page's fonts, icons, manifest and service worker are added when the web site is put together from
# these files (src/app/web/site.py, run by scripts/web.sh).
