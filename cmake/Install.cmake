# What `cmake --install` puts where, and the files a desktop and a packager
# expect: the menu entry, the icons, the AppStream metainfo, the man page.
include(GNUInstallDirs)

# The reverse-DNS id of the desktop entry, the icon and the metainfo.
set(CUBETUMBLE_APP_ID org.cubetumble.cubetumble)
set(CUBETUMBLE_HOMEPAGE https://cubetumble.org CACHE STRING "The game's home page")
set(CUBETUMBLE_SCREENSHOT_URL ${CUBETUMBLE_HOMEPAGE}/screenshots CACHE STRING
    "Where the screenshots target's two pictures are published (for the metainfo)")
set(CUBETUMBLE_MAINTAINER "The Cubetumble developers <maintainers@cubetumble.org>" CACHE STRING
    "Name and address of the package's maintainer")
set(CUBETUMBLE_RELEASE_DATE 2026-12-24)
set(CUBETUMBLE_RELEASE_DATE_RFC2822 "Thu, 24 Dec 2026 12:00:00 +0000")
# bin by default: a prefix's bin is on every user's PATH (root's, sudo's, ~/.local/bin), where
# games is not. The Debian package uses games, as Debian's policy asks of a game (11.11).
set(CUBETUMBLE_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR} CACHE STRING
    "Where the executable goes under the prefix (bin or games)")
set(CUBETUMBLE_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/cubetumble)
# A package links the game's font to the system's copy, which it depends on, instead of a copy.
option(CUBETUMBLE_LINK_SYSTEM_FONT "Install the font as a link to CUBETUMBLE_FONT_SOURCE" OFF)

# The installed executable finds its resources from its own folder.
file(RELATIVE_PATH CUBETUMBLE_INSTALLED_RESOURCES /prefix/${CUBETUMBLE_INSTALL_BINDIR}
     /prefix/${CUBETUMBLE_INSTALL_DATADIR})
set_property(SOURCE ${PROJECT_SOURCE_DIR}/host/setup/ResourceLocator.cpp APPEND PROPERTY
             COMPILE_DEFINITIONS CUBETUMBLE_INSTALLED_RESOURCES="${CUBETUMBLE_INSTALLED_RESOURCES}")

set(CUBETUMBLE_PACKAGING_OUT ${PROJECT_BINARY_DIR}/packaging)
set(CUBETUMBLE_ICON_DIR ${CUBETUMBLE_PACKAGING_OUT}/icons)
set(CUBETUMBLE_ICON_SIZES 16 32 48 64 128 256 512)

# --- icons: drawn by the art generator ------------------------------------------
set(CUBETUMBLE_ICON_FILES)
foreach(size ${CUBETUMBLE_ICON_SIZES})
  list(APPEND CUBETUMBLE_ICON_FILES ${CUBETUMBLE_ICON_DIR}/${size}.png)
endforeach()
add_custom_command(
  OUTPUT ${CUBETUMBLE_ICON_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CUBETUMBLE_ICON_DIR}
  COMMAND artgen --app-icon ${CUBETUMBLE_ICON_DIR}
  DEPENDS artgen
  COMMENT "Drawing the desktop icon")

# --- man page: the options are the executable's own --help ----------------------
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(CUBETUMBLE_MAN_PAGE ${CUBETUMBLE_PACKAGING_OUT}/cubetumble.6.gz)
configure_file(${PROJECT_SOURCE_DIR}/packaging/cubetumble.6.in
               ${CUBETUMBLE_PACKAGING_OUT}/cubetumble.6.in @ONLY)
add_custom_command(
  OUTPUT ${CUBETUMBLE_MAN_PAGE}
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/packaging/help-to-man.py
          $<TARGET_FILE:cubetumble> ${CUBETUMBLE_PACKAGING_OUT}/cubetumble.6.in
          ${CUBETUMBLE_MAN_PAGE}
  DEPENDS cubetumble ${PROJECT_SOURCE_DIR}/packaging/help-to-man.py
          ${CUBETUMBLE_PACKAGING_OUT}/cubetumble.6.in
  COMMENT "Writing the man page from cubetumble --help")

# --- metainfo and the documents of the package --------------------------------------
set(CUBETUMBLE_METAINFO ${CUBETUMBLE_PACKAGING_OUT}/${CUBETUMBLE_APP_ID}.metainfo.xml)
configure_file(${PROJECT_SOURCE_DIR}/packaging/app.metainfo.xml.in ${CUBETUMBLE_METAINFO} @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${CUBETUMBLE_PACKAGING_OUT}/changelog
               @ONLY)
set(CUBETUMBLE_CHANGELOG ${CUBETUMBLE_PACKAGING_OUT}/changelog.gz)
add_custom_command(
  OUTPUT ${CUBETUMBLE_CHANGELOG}
  COMMAND gzip -9nkf ${CUBETUMBLE_PACKAGING_OUT}/changelog
  DEPENDS ${CUBETUMBLE_PACKAGING_OUT}/changelog
  COMMENT "Compressing the changelog")

add_custom_target(install_files ALL
                  DEPENDS ${CUBETUMBLE_ICON_FILES} ${CUBETUMBLE_MAN_PAGE} ${CUBETUMBLE_CHANGELOG})

# --- the two screenshots of the metainfo, made by the game -----------------------------
# Not part of every build: the game screenshot plays 25 s of game.
set(CUBETUMBLE_SHOTS ${CUBETUMBLE_PACKAGING_OUT}/screenshots)
add_custom_target(screenshots
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CUBETUMBLE_SHOTS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CUBETUMBLE_SHOTS}
  COMMAND ${CMAKE_COMMAND} -E env SDL_AUDIODRIVER=dummy $<TARGET_FILE:cubetumble> --offscreen
          --fast --frames 120 --data-dir ${CUBETUMBLE_SHOTS}/data-menu
          --screenshot ${CUBETUMBLE_SHOTS}/menu.png
  COMMAND ${CMAKE_COMMAND} -E env SDL_AUDIODRIVER=dummy $<TARGET_FILE:cubetumble> --offscreen
          --fast --frames 1500 --autoplay --seed 7 --data-dir ${CUBETUMBLE_SHOTS}/data-game
          --screenshot ${CUBETUMBLE_SHOTS}/game.png
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CUBETUMBLE_SHOTS}/data-menu ${CUBETUMBLE_SHOTS}/data-game
  DEPENDS cubetumble
  COMMENT "Taking the metainfo's screenshots (publish them at ${CUBETUMBLE_SCREENSHOT_URL})")

# --- install rules -------------------------------------------------------------------
install(TARGETS cubetumble RUNTIME DESTINATION ${CUBETUMBLE_INSTALL_BINDIR})
if(CUBETUMBLE_LINK_SYSTEM_FONT)
  install(DIRECTORY ${CUBETUMBLE_RESOURCES_DIR}/ DESTINATION ${CUBETUMBLE_INSTALL_DATADIR}
          PATTERN font_jbt.ttc EXCLUDE)
  # Relative, so that the link holds wherever the tree is unpacked.
  install(CODE "
    set(fonts \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CUBETUMBLE_INSTALL_DATADIR}/fonts\")
    file(RELATIVE_PATH target \"\${CMAKE_INSTALL_PREFIX}/${CUBETUMBLE_INSTALL_DATADIR}/fonts\"
         \"${CUBETUMBLE_FONT_SOURCE}\")
    message(STATUS \"Linking: \${fonts}/font_jbt.ttc -> \${target}\")
    file(MAKE_DIRECTORY \"\${fonts}\")
    file(CREATE_LINK \"\${target}\" \"\${fonts}/font_jbt.ttc\" SYMBOLIC)")
else()
  install(DIRECTORY ${CUBETUMBLE_RESOURCES_DIR}/ DESTINATION ${CUBETUMBLE_INSTALL_DATADIR})
endif()

# The menu entry starts the executable by its full installed path, so it works even where
# the prefix's bin is not on the desktop session's PATH (a prefix of ~/.local, say).
set(CUBETUMBLE_DESKTOP_FILE ${CUBETUMBLE_PACKAGING_OUT}/${CUBETUMBLE_APP_ID}.desktop)
install(CODE "
  set(CUBETUMBLE_APP_ID ${CUBETUMBLE_APP_ID})
  set(CUBETUMBLE_EXEC \"\${CMAKE_INSTALL_PREFIX}/${CUBETUMBLE_INSTALL_BINDIR}/cubetumble\")
  configure_file(\"${PROJECT_SOURCE_DIR}/packaging/app.desktop.in\" \"${CUBETUMBLE_DESKTOP_FILE}\"
                 @ONLY)")
install(FILES ${CUBETUMBLE_DESKTOP_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

foreach(size ${CUBETUMBLE_ICON_SIZES})
  install(FILES ${CUBETUMBLE_ICON_DIR}/${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${CUBETUMBLE_APP_ID}.png)
endforeach()
install(FILES ${CUBETUMBLE_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CUBETUMBLE_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${CUBETUMBLE_CHANGELOG}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
