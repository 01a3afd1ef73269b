# The engine, the game and the host as libraries, the same for the desktop and the
# browser builds: each leaves out the other's backend folder and links the engine
# to its own machine libraries (the arguments after the folder's name).
#
# Each library has its own include root, and the roots only look down the chain
# host -> game -> engine: the game cannot include a header of the host, nor the
# engine one of the game.
function(cubetumble_libraries left_out_backend)
  # --- engine: our own 2D layer; knows nothing of the game -------------------
  file(GLOB_RECURSE ENGINE_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/engine/*.cpp)
  list(FILTER ENGINE_SOURCES EXCLUDE REGEX ".*/engine/backend/${left_out_backend}/.*")
  # Helper programs have a main of their own (the CMakeLists beside the entries builds them).
  list(FILTER ENGINE_SOURCES EXCLUDE REGEX ".*/engine/backend/[^/]+/helper/.*")
  add_library(engine STATIC ${ENGINE_SOURCES})
  target_include_directories(engine PUBLIC ${PROJECT_SOURCE_DIR}/engine)
  # The headers are C++20: whoever links the engine (or the game) compiles as C++20 too.
  target_compile_features(engine PUBLIC cxx_std_20)
  target_link_libraries(engine PUBLIC ${ARGN})

  # --- the game: what the player sees and plays --------------------------------
  file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*.cpp)
  add_library(cubetumble_game STATIC ${GAME_SOURCES})
  target_include_directories(cubetumble_game PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(cubetumble_game PUBLIC engine)
  target_compile_definitions(cubetumble_game PUBLIC CUBETUMBLE_VERSION="${PROJECT_VERSION}")

  # --- the host: what drives or watches the game from outside -----------------
  # (command line, set-up, built-in player, recording and replay, traces, the
  # page's hooks); the two entries are the executables' own.
  file(GLOB_RECURSE HOST_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/host/*.cpp)
  list(FILTER HOST_SOURCES EXCLUDE REGEX ".*/host/main(_web)?\\.cpp$")
  add_library(cubetumble_host STATIC ${HOST_SOURCES})
  target_include_directories(cubetumble_host PUBLIC ${PROJECT_SOURCE_DIR}/host)
  target_link_libraries(cubetumble_host PUBLIC cubetumble_game)
endfunction()
