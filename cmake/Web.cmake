# The browser build: the same engine and game compiled to WebAssembly with
# Debian's em++, drawn by engine/backend/web/ instead of SDL. Configured through
# scripts/web/build.sh, which first makes the resources with a native build (the
# asset tools run on this machine), slims them for the page and packs them beside
# the game (scripts/web/pack-files.py; the page writes them into the game's files).
#
#   CUBETUMBLE_WEB_LATER      resources the page fetches at the player's first touch
#                             (the music, which cannot play before it anyway); the
#                             first package holds empty stand-ins of the same names
#   CUBETUMBLE_PUGIXML_SOURCE pugixml's src/ folder (Debian's source package)

set(CUBETUMBLE_WEB_LATER "" CACHE PATH "Resource folder the page fetches at the first touch")
set(CUBETUMBLE_PUGIXML_SOURCE "" CACHE PATH "pugixml's src folder, compiled into the page")
if(NOT EXISTS "${CUBETUMBLE_PUGIXML_SOURCE}/pugixml.cpp")
  message(FATAL_ERROR "CUBETUMBLE_PUGIXML_SOURCE must name a folder with pugixml.cpp")
endif()

# Smaller code for the download, the same behaviour:
# - std::function as a pointer to a small table of operations rather than a class
#   with a virtual table (and a type name) for every callable: libc++'s newer layout,
#   which Emscripten leaves off only to keep its layout for code compiled earlier;
#   the page is compiled whole, and the prebuilt libc++ passes no std::function;
# - no exception tables: the page's runtime cannot catch an exception anyway (a throw
#   stops the game either way), and the code throws none of its own.
add_compile_definitions(_LIBCPP_ABI_OPTIMIZED_FUNCTION PUGIXML_NO_EXCEPTIONS)
add_compile_options(-fno-exceptions)

add_library(pugixml STATIC ${CUBETUMBLE_PUGIXML_SOURCE}/pugixml.cpp)
target_include_directories(pugixml SYSTEM PUBLIC ${CUBETUMBLE_PUGIXML_SOURCE})

include(${PROJECT_SOURCE_DIR}/cmake/Libraries.cmake)
cubetumble_libraries(sdl pugixml)

set(WEB_DIR ${PROJECT_SOURCE_DIR}/engine/backend/web)
set(PAGE_DIR ${PROJECT_BINARY_DIR}/page)
add_executable(cubetumble ${PROJECT_SOURCE_DIR}/host/main_web.cpp)
target_link_libraries(cubetumble PRIVATE cubetumble_host)
set_target_properties(cubetumble PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PAGE_DIR} SUFFIX ".js")
file(GLOB WEB_SCRIPTS CONFIGURE_DEPENDS ${WEB_DIR}/*.js)
list(SORT WEB_SCRIPTS)
set_property(TARGET cubetumble APPEND PROPERTY LINK_DEPENDS ${WEB_SCRIPTS})
foreach(script ${WEB_SCRIPTS})
  target_link_options(cubetumble PRIVATE "SHELL:--pre-js ${script}")
endforeach()
target_link_options(cubetumble PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -sMAX_WEBGL_VERSION=1
  -sEXIT_RUNTIME=0
  # The smaller allocator: the game allocates little once it runs.
  -sMALLOC=emmalloc
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  # Only what is reached through Module: the page test reads the game's texts.
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString
  # Only the parts of Module the page sets that the runtime reads (web/index.html);
  # the runtime's code for the others is left out.
  "-sINCOMING_MODULE_JS_API=[arguments,canvas,instantiateWasm,print,printErr]"
  # The browsers the page is for (Safari 15 as on iOS 15, Firefox ESR, Chromium): the
  # runtime's code for older ones is left out, text is decoded by the browser.
  -sMIN_SAFARI_VERSION=150000
  -sMIN_FIREFOX_VERSION=91
  -sMIN_CHROME_VERSION=90
  -sMIN_EDGE_VERSION=90
  -sTEXTDECODER=2
  -sDYNAMIC_EXECUTION=0
  -sSUPPORT_ERRNO=0
  # Our WebGL code reads no GL error, uploads no uniform arrays and needs no extension.
  -sGL_TRACK_ERRORS=0
  -sGL_POOL_TEMP_BUFFERS=0
  -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0)

# The later files' names for the page (scripts/web/build.sh packs them beside the game).
if(IS_DIRECTORY "${CUBETUMBLE_WEB_LATER}")
  file(GLOB_RECURSE LATER_FILES CONFIGURE_DEPENDS ${CUBETUMBLE_WEB_LATER}/*)
  set(later_paths "")
  foreach(file ${LATER_FILES})
    file(RELATIVE_PATH relative ${CUBETUMBLE_WEB_LATER} ${file})
    string(APPEND later_paths "'/resources/${relative}', ")
  endforeach()
  set(LATER_JS ${PROJECT_BINARY_DIR}/web_later.js)
  file(CONFIGURE OUTPUT ${LATER_JS} CONTENT
       "// Made by the build: the files fetched at the first touch.\nModule.web = Module.web || {};\nModule.web.later = { package: 'cubetumble-music.data', files: [${later_paths}] };\n")
  target_link_options(cubetumble PRIVATE "SHELL:--pre-js ${LATER_JS}")
  set_property(TARGET cubetumble APPEND PROPERTY LINK_DEPENDS ${LATER_JS})
endif()

# The page around the canvas (web/index.html) is written beside the compiled game by
# scripts/web/write-page.py, which gives it the sizes of the game's files.
