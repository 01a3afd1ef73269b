# The engine and the game as libraries, the same for the desktop and the browser
# builds: each leaves out the other's backend folder and links the engine to its
# own machine libraries (the arguments after the folder's name).
function(cubetumble_libraries left_out_backend)
  # --- engine: our own 2D layer; knows nothing of the game -------------------
  file(GLOB_RECURSE ENGINE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/*.cpp)
  list(FILTER ENGINE_SOURCES EXCLUDE REGEX ".*/engine/backend/${left_out_backend}/.*")
  # Helper programs have a main of their own (the CMakeLists beside the entries builds them).
  list(FILTER ENGINE_SOURCES EXCLUDE REGEX ".*/engine/backend/[^/]+/helper/.*")
  add_library(engine STATIC ${ENGINE_SOURCES})
  target_include_directories(engine PUBLIC ${CMAKE_SOURCE_DIR}/engine)
  target_link_libraries(engine PUBLIC ${ARGN})

  # --- the game: everything but the two entries --------------------------------
  file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp)
  list(FILTER GAME_SOURCES EXCLUDE REGEX ".*/src/main(_web)?\\.cpp$")
  add_library(cubetumble_game STATIC ${GAME_SOURCES})
  target_include_directories(cubetumble_game PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(cubetumble_game PUBLIC engine)
  target_compile_definitions(cubetumble_game PUBLIC CUBETUMBLE_VERSION="${PROJECT_VERSION}")
endfunction()
