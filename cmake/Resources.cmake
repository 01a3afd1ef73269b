# Everything under resources/ is made from assets/ (and Debian's font) at build
# time, next to the executable; nothing built is committed. Each kind of asset
# has its own file below; each adds its outputs to the `resources` target.
set(CUBETUMBLE_RESOURCES_DIR ${PROJECT_BINARY_DIR}/resources)
set(CUBETUMBLE_FONT_SOURCE /usr/share/fonts/truetype/wqy/wqy-zenhei.ttc CACHE FILEPATH
    "TrueType collection copied as the game's font")

set(CUBETUMBLE_RESOURCE_OUTPUTS ${CUBETUMBLE_RESOURCES_DIR}/fonts/font_jbt.ttc)
add_custom_command(
  OUTPUT ${CUBETUMBLE_RESOURCES_DIR}/fonts/font_jbt.ttc
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CUBETUMBLE_RESOURCES_DIR}/fonts
  COMMAND ${CMAKE_COMMAND} -E copy ${CUBETUMBLE_FONT_SOURCE} ${CUBETUMBLE_RESOURCES_DIR}/fonts/font_jbt.ttc
  DEPENDS ${CUBETUMBLE_FONT_SOURCE}
  COMMENT "Copying the game font")

# Particle definitions sit at the resource root.
file(GLOB CUBETUMBLE_PARTICLE_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/particles/*.plist)
foreach(source ${CUBETUMBLE_PARTICLE_FILES})
  get_filename_component(name ${source} NAME)
  add_custom_command(
    OUTPUT ${CUBETUMBLE_RESOURCES_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${CUBETUMBLE_RESOURCES_DIR}/${name}
    DEPENDS ${source}
    COMMENT "Copying ${name}")
  list(APPEND CUBETUMBLE_RESOURCE_OUTPUTS ${CUBETUMBLE_RESOURCES_DIR}/${name})
endforeach()

add_custom_target(resources ALL DEPENDS ${CUBETUMBLE_RESOURCE_OUTPUTS})
add_dependencies(cubetumble resources)
# The build folder's resources as the last resort of an executable moved out of its build
# folder; a build made for installing (a package) leaves it out, and with it the build's path.
option(CUBETUMBLE_BUILD_FOLDER_FALLBACK "Let the executable fall back on this build's resources"
       ON)
if(CUBETUMBLE_BUILD_FOLDER_FALLBACK)
  target_compile_definitions(cubetumble PRIVATE CUBETUMBLE_RESOURCES_DIR="${CUBETUMBLE_RESOURCES_DIR}")
endif()

# Texts, art and sounds, each in a file of its own.
foreach(part Texts Art Sounds)
  if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/${part}.cmake)
    include(${CMAKE_CURRENT_LIST_DIR}/${part}.cmake)
  endif()
endforeach()
