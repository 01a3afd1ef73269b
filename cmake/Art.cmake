# The game's pictures are drawn by our own generator (tools/artgen) at build
# time: four atlases and the background images, the same bytes on every run.
file(GLOB ARTGEN_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/artgen/*.cpp)
add_executable(artgen ${ARTGEN_SOURCES})
target_link_libraries(artgen PRIVATE PkgConfig::SDL2)
# Drawing is per-pixel work; keep it quick even in debug builds.
target_compile_options(artgen PRIVATE -O2)

set(CUBETUMBLE_ART_FONT ${CUBETUMBLE_RESOURCES_DIR}/fonts/font_jbt.ttc)
set(CUBETUMBLE_ART_OUTPUTS)
foreach(atlas common menu game help)
  list(APPEND CUBETUMBLE_ART_OUTPUTS ${CUBETUMBLE_RESOURCES_DIR}/imgs/pics/${atlas}.plist
       ${CUBETUMBLE_RESOURCES_DIR}/imgs/pics/${atlas}.png)
endforeach()
foreach(bg menu_bg game_bg game_grid game_board_bg common_panel common_board play_confirm_bg)
  list(APPEND CUBETUMBLE_ART_OUTPUTS ${CUBETUMBLE_RESOURCES_DIR}/imgs/bgs/${bg}.png)
endforeach()

add_custom_command(
  OUTPUT ${CUBETUMBLE_ART_OUTPUTS}
  COMMAND artgen --font ${CUBETUMBLE_ART_FONT} ${CUBETUMBLE_RESOURCES_DIR}
  DEPENDS artgen ${CUBETUMBLE_ART_FONT}
  COMMENT "Drawing the atlases and backgrounds")
add_custom_target(art DEPENDS ${CUBETUMBLE_ART_OUTPUTS})
add_dependencies(resources art)

# Every frame and background on one sheet, with mock screens beside it, to look at.
add_custom_target(contact_sheet
  COMMAND artgen --font ${CUBETUMBLE_ART_FONT} --contact-sheet ${PROJECT_BINARY_DIR}/contact_sheet.png
  DEPENDS artgen ${CUBETUMBLE_ART_FONT}
  BYPRODUCTS ${PROJECT_BINARY_DIR}/contact_sheet.png ${PROJECT_BINARY_DIR}/contact_sheet_game.png
             ${PROJECT_BINARY_DIR}/contact_sheet_menu.png
  COMMENT "Drawing the contact sheet")
