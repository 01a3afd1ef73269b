# The game's words: one hand-written property list per language, copied to the
# resource root where the text manager looks for them.
file(GLOB CUBETUMBLE_TEXT_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/texts/qxgameinfo_*.plist)
set(CUBETUMBLE_TEXT_OUTPUTS)
foreach(source ${CUBETUMBLE_TEXT_FILES})
  get_filename_component(name ${source} NAME)
  add_custom_command(
    OUTPUT ${CUBETUMBLE_RESOURCES_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CUBETUMBLE_RESOURCES_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${CUBETUMBLE_RESOURCES_DIR}/${name}
    DEPENDS ${source}
    COMMENT "Copying ${name}")
  list(APPEND CUBETUMBLE_TEXT_OUTPUTS ${CUBETUMBLE_RESOURCES_DIR}/${name})
endforeach()
add_custom_target(texts DEPENDS ${CUBETUMBLE_TEXT_OUTPUTS})
add_dependencies(resources texts)

# The host application's platform class that the bridge calls into.
set(CUBETUMBLE_HOST_CLASS "org/cubetumble/PlatformHost" CACHE STRING
    "Slash-separated class path of the host's platform-handler class")
target_compile_definitions(cubetumble_game PRIVATE CUBETUMBLE_HOST_CLASS="${CUBETUMBLE_HOST_CLASS}")
