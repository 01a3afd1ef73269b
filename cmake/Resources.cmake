# Everything under resources/ is made from assets/ (and Debian's font) at build
# time, next to the executable; nothing built is committed.
set(CUBETUMBLE_RESOURCES_DIR ${CMAKE_BINARY_DIR}/resources)
set(CUBETUMBLE_FONT_SOURCE /usr/share/fonts/truetype/wqy/wqy-zenhei.ttc CACHE FILEPATH
    "TrueType collection copied as the game's font")

add_custom_command(
  OUTPUT ${CUBETUMBLE_RESOURCES_DIR}/fonts/font_jbt.ttc
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CUBETUMBLE_RESOURCES_DIR}/fonts
  COMMAND ${CMAKE_COMMAND} -E copy ${CUBETUMBLE_FONT_SOURCE} ${CUBETUMBLE_RESOURCES_DIR}/fonts/font_jbt.ttc
  DEPENDS ${CUBETUMBLE_FONT_SOURCE}
  COMMENT "Copying the game font")
add_custom_target(resources ALL DEPENDS ${CUBETUMBLE_RESOURCES_DIR}/fonts/font_jbt.ttc)
add_dependencies(cubetumble resources)
target_compile_definitions(cubetumble PRIVATE CUBETUMBLE_RESOURCES_DIR="${CUBETUMBLE_RESOURCES_DIR}")
