# The browser build (emcmake into build-web/): the same engine, game, host and session code as
# the desktop, with engine/backend/web in place of SDL, the browser's fetch in place of curl and
# SQLite compiled from its amalgamation. No tools, tests or benchmarks: those run natively.
# QV_SQLITE_DIR holds sqlite3.c/.h; QV_WEB_ASSETS_GEN the art the native build generated.
set(QV_SQLITE_DIR "" CACHE PATH "Folder with the SQLite amalgamation (sqlite3.c, sqlite3.h)")
set(QV_WEB_ASSETS_GEN "${PROJECT_SOURCE_DIR}/build/assets-gen" CACHE PATH "Generated art from the native build")
if(NOT EXISTS "${QV_SQLITE_DIR}/sqlite3.c")
  message(FATAL_ERROR "QV_SQLITE_DIR must hold sqlite3.c (scripts/web fetches it)")
endif()
if(NOT IS_DIRECTORY "${QV_WEB_ASSETS_GEN}")
  message(FATAL_ERROR "no generated art at ${QV_WEB_ASSETS_GEN}: run scripts/build first")
endif()

# RapidJSON is header-only; only its folder is shared with the cross build, not /usr/include.
set(QV_WEB_INCLUDE ${PROJECT_BINARY_DIR}/include)
file(MAKE_DIRECTORY ${QV_WEB_INCLUDE})
if(NOT EXISTS ${QV_WEB_INCLUDE}/rapidjson)
  file(CREATE_LINK /usr/include/rapidjson ${QV_WEB_INCLUDE}/rapidjson SYMBOLIC)
endif()

# The shared code is C++20; the older library of this toolchain gets its gaps filled first.
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:-include${PROJECT_SOURCE_DIR}/engine/backend/web/LibraryGaps.h>")
# RapidJSON's iterators compare in a way clang reads as ambiguous under C++20 (GCC does not).
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-ambiguous-reversed-operator>)

add_library(qv_sqlite STATIC ${QV_SQLITE_DIR}/sqlite3.c)
target_include_directories(qv_sqlite SYSTEM PUBLIC ${QV_SQLITE_DIR})
# One thread, no extensions: what the page can offer.
target_compile_definitions(qv_sqlite PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION SQLITE_DQS=0)
target_compile_options(qv_sqlite PRIVATE -w)

# The desktop files that the browser replaces: the same headers, other implementations.
set(QV_WEB_REPLACED
  ${PROJECT_SOURCE_DIR}/engine/system/HttpClient.cpp
  ${PROJECT_SOURCE_DIR}/host/HostWorker.cpp
  ${PROJECT_SOURCE_DIR}/host/UrlOpener.cpp)

function(qv_web_sources out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  foreach(f IN LISTS QV_WEB_REPLACED)
    list(REMOVE_ITEM files ${f})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

qv_web_sources(QV_WEB_ENGINE engine/core engine/system engine/scene engine/ui engine/skeleton engine/state
               engine/backend/web)
# What both back ends share (the letterbox, pointer mapping, frame pacing).
file(GLOB QV_WEB_BACKEND_COMMON CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/engine/backend/common/*.cpp)
add_library(qv_engine STATIC ${QV_WEB_ENGINE} ${QV_WEB_BACKEND_COMMON})
target_include_directories(qv_engine PUBLIC ${PROJECT_SOURCE_DIR})
target_include_directories(qv_engine SYSTEM PUBLIC ${QV_WEB_INCLUDE})
target_link_libraries(qv_engine PRIVATE qv_sqlite)
qv_warnings(qv_engine)

qv_web_sources(QV_WEB_GAME game/shell game/data game/play game/match game/screens game/platform)
add_library(qv_game STATIC ${QV_WEB_GAME})
target_link_libraries(qv_game PUBLIC qv_engine)
qv_warnings(qv_game)

qv_web_sources(QV_WEB_HOST host)
add_library(qv_host STATIC ${QV_WEB_HOST})
target_link_libraries(qv_host PUBLIC qv_game qv_engine)
qv_warnings(qv_host)

# The generated art as the page ships it (app/web/pack.py stage): headers in the package, the
# pictures as WebP beside the page in pics/, fetched when first drawn.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(QV_CWEBP cwebp REQUIRED)
set(QV_WEB_STAGE ${PROJECT_BINARY_DIR}/stage/assets-gen)
file(MAKE_DIRECTORY ${QV_WEB_STAGE})
if(NOT EXISTS ${QV_WEB_STAGE}/.stamp)
  file(WRITE ${QV_WEB_STAGE}/.stamp "")
endif()
file(WRITE ${PROJECT_BINARY_DIR}/web-gen.json
  "{\"stage\": \"${QV_WEB_STAGE}\", \"icon\": \"${QV_WEB_ASSETS_GEN}/com/dlg_tip_cat.png\"}\n")
add_custom_target(qv_web_stage
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/app/web/pack.py stage ${QV_WEB_ASSETS_GEN} ${QV_WEB_STAGE}
          ${PROJECT_BINARY_DIR}/pics
  COMMENT "Packing the art for the page"
  VERBATIM)

qv_web_sources(QV_WEB_APP app/runner app/web)
add_executable(quorvel ${QV_WEB_APP})
set_target_properties(quorvel PROPERTIES OUTPUT_NAME index SUFFIX ".js")
target_link_libraries(quorvel PRIVATE qv_host qv_game qv_engine qv_sqlite)
target_compile_definitions(quorvel PRIVATE QV_SOURCE_ASSETS_DIR="/assets" QV_GENERATED_ASSETS_DIR="/assets-gen")
qv_warnings(quorvel)
target_link_options(quorvel PRIVATE
  -lidbfs.js
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  -sEXPORTED_RUNTIME_METHODS=FS,ccall,UTF8ToString,stringToUTF8,lengthBytesUTF8
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_qv_web_state
  "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/engine/backend/web/canvas.js"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${QV_WEB_STAGE}@/assets-gen")
set_property(TARGET quorvel APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/engine/backend/web/canvas.js
                                                         ${QV_WEB_STAGE}/.stamp ${PROJECT_SOURCE_DIR}/app/web/index.html
                                                         ${PROJECT_SOURCE_DIR}/app/web/sw.js)
add_dependencies(quorvel qv_web_stage)
# The page is ours, not emscripten's template (whose minifier this toolchain cannot run); its
# manifest, icons and service worker carry the build's version (app/web/pack.py finish).
add_custom_command(TARGET quorvel POST_BUILD
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/app/web/pack.py finish ${PROJECT_BINARY_DIR})
