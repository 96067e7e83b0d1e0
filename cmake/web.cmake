# The browser build (emcmake, `cmake --preset web`): the libraries come from SIR_WEB_PREFIX, where
# scripts/web-deps.sh built them from their Debian sources; the header-only ones were copied there
# as Debian installs them. Each gets the imported target the desktop build finds, so the layers
# link the same names.
set(SIR_WEB_PREFIX "$ENV{SIR_WEB_PREFIX}" CACHE PATH "Where scripts/web-deps.sh installed the WebAssembly libraries")
if(NOT SIR_WEB_PREFIX OR NOT EXISTS "${SIR_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "SIR_WEB_PREFIX (${SIR_WEB_PREFIX}) holds no WebAssembly libraries: run ./web, "
                      "or source scripts/web-deps.sh and pass -DSIR_WEB_PREFIX=$(sir_web_deps)")
endif()
set(P "${SIR_WEB_PREFIX}")

# The game throws and catches (a bad scene field, a bad script line): the browser build keeps that.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
# Two things this libc++ lacks: <coroutine> under its final name, and floating-point from_chars.
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/webpage/compat")

function(sir_web_library target)
  cmake_parse_arguments(L "" "" "LIBS;INCLUDES" ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  list(TRANSFORM L_LIBS PREPEND "${P}/lib/")
  set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${L_LIBS}"
                                             INTERFACE_INCLUDE_DIRECTORIES "${P}/include;${L_INCLUDES}")
endfunction()

sir_web_library(PkgConfig::ICU LIBS libicuuc.a libicudata.a)
sir_web_library(PkgConfig::SDL2 LIBS libSDL2_ttf.a libSDL2_image.a libSDL2_mixer.a libharfbuzz.a libfreetype.a libSDL2.a
                INCLUDES "${P}/include/SDL2")
sir_web_library(SQLite::SQLite3 LIBS libsqlite3.a)
sir_web_library(box2d::box2d LIBS libbox2d.a)
sir_web_library(nlohmann_json::nlohmann_json)
sir_web_library(CLI11::CLI11)
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)  # one thread: the browser's

# Debian's fonttools lives in the system's Python.
find_program(SIR_WEB_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)

# The page: site/index.html with the game's script, its WebAssembly and one packed file of the
# data, the cut-down fonts and ICU's data; everything a static web server needs to serve.
function(sir_web_page)
  set(site "${CMAKE_BINARY_DIR}/site")
  set(fonts "${CMAKE_BINARY_DIR}/page-fonts")
  file(GLOB_RECURSE data_files CONFIGURE_DEPENDS "${SIR_DATA_DIR}/*.json")
  add_custom_command(OUTPUT "${fonts}/sans-regular.ttf"
    COMMAND ${SIR_WEB_PYTHON} "${CMAKE_SOURCE_DIR}/tools/web-fonts.py" "${SIR_DATA_DIR}"
            "${CMAKE_SOURCE_DIR}/src/game/Languages.cpp" "${fonts}"
    DEPENDS "${CMAKE_SOURCE_DIR}/tools/web-fonts.py" "${CMAKE_SOURCE_DIR}/src/game/Languages.cpp" ${data_files}
    COMMENT "Cutting the fonts down to the game's characters")
  add_custom_target(sir_page_fonts DEPENDS "${fonts}/sans-regular.ttf")
  configure_file("${CMAKE_SOURCE_DIR}/webpage/index.html" "${site}/index.html" COPYONLY)

  add_executable(sayitright src/app/BrowserMain.cpp)
  target_link_libraries(sayitright PRIVATE sir_app_linked)
  add_dependencies(sayitright sir_page_fonts)
  set_target_properties(sayitright PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${site}" SUFFIX ".js")
  target_link_options(sayitright PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sENVIRONMENT=web -sEXIT_RUNTIME=0
    -sEXPORTED_FUNCTIONS=_main,_sir_run -sEXPORTED_RUNTIME_METHODS=ccall,FS
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=sir_sdl_helpers "SHELL:--js-library ${CMAKE_SOURCE_DIR}/webpage/sdl-helpers.js"
    -lidbfs.js "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/webpage/pre.js"
    "SHELL:--exclude-file *.md"
    "SHELL:--preload-file ${SIR_DATA_DIR}@/data"
    "SHELL:--preload-file ${fonts}@/fonts"
    "SHELL:--preload-file ${SIR_WEB_PREFIX}/share/icu/icudt72l.dat@/icu/icudt72l.dat")
  # Emscripten's JavaScript optimiser needs Debian's node-acorn, where a node from elsewhere
  # than Debian does not look.
  set_property(TARGET sayitright PROPERTY RULE_LAUNCH_LINK "env NODE_PATH=/usr/share/nodejs")
  set_property(TARGET sayitright APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/webpage/pre.js"
                                                            "${CMAKE_SOURCE_DIR}/webpage/sdl-helpers.js")
endfunction()
