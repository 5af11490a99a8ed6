# The browser build's dependencies, as the same targets the desktop build finds: SQLite from its amalgamation
# (made from Debian's source package by scripts/web.sh), and the header-only libraries from the system's
# include folder, seen through a folder of links so no other system header reaches the wasm compiler.
set(TILEDUEL_BUILD_SDL OFF CACHE BOOL "" FORCE)
set(TILEDUEL_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(TILEDUEL_BUILD_BENCH OFF CACHE BOOL "" FORCE)
set(TILEDUEL_BUILD_SDL OFF)
set(TILEDUEL_BUILD_TESTS OFF)
set(TILEDUEL_BUILD_BENCH OFF)
set(TILEDUEL_SQLITE_DIR "" CACHE PATH "Folder holding the SQLite amalgamation (sqlite3.c, sqlite3.h)")
if(NOT EXISTS "${TILEDUEL_SQLITE_DIR}/sqlite3.c" OR NOT EXISTS "${TILEDUEL_SQLITE_DIR}/sqlite3.h")
  message(FATAL_ERROR "The web build needs the SQLite amalgamation: set TILEDUEL_SQLITE_DIR (scripts/web.sh makes it)")
endif()

enable_language(C)
add_library(tileduel_sqlite STATIC "${TILEDUEL_SQLITE_DIR}/sqlite3.c")
target_include_directories(tileduel_sqlite SYSTEM PUBLIC "${TILEDUEL_SQLITE_DIR}")
# One thread, no extensions; exclusive locking keeps the WAL index in memory, since the browser's file system
# has no shared memory (one page owns its saves).
target_compile_definitions(tileduel_sqlite PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION
  SQLITE_DEFAULT_LOCKING_MODE=1 SQLITE_DQS=0 SQLITE_DEFAULT_MEMSTATUS=0 SQLITE_OMIT_DEPRECATED)
target_compile_options(tileduel_sqlite PRIVATE -w -Os)
add_library(SQLite::SQLite3 ALIAS tileduel_sqlite)

set(TILEDUEL_WEB_INCLUDE "${CMAKE_BINARY_DIR}/system-headers")
file(MAKE_DIRECTORY "${TILEDUEL_WEB_INCLUDE}")
foreach(dir glm nlohmann tweeny)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "The web build needs /usr/include/${dir} (Debian package of ${dir})")
  endif()
  if(NOT EXISTS "${TILEDUEL_WEB_INCLUDE}/${dir}")
    file(CREATE_LINK "/usr/include/${dir}" "${TILEDUEL_WEB_INCLUDE}/${dir}" SYMBOLIC)
  endif()
endforeach()
add_library(tileduel_web_headers INTERFACE)
target_include_directories(tileduel_web_headers SYSTEM INTERFACE "${TILEDUEL_WEB_INCLUDE}")
add_library(glm::glm ALIAS tileduel_web_headers)
add_library(nlohmann_json::nlohmann_json ALIAS tileduel_web_headers)
# stb is only used by the window backend's screenshots.
add_library(PkgConfig::STB INTERFACE IMPORTED)
# nlohmann-json reports errors by exceptions.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# The page's size is its download on a phone: the browser build is optimised for size (the wasm is about a
# tenth smaller, and brotli's copy of it 54 kB, than at -O3; the game keeps its frame rate).
set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE "-Os -DNDEBUG")
