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
# Debian's place for a game's data: nothing of the player's is ever written there, so
# deleting the saved data ($XDG_DATA_HOME/cubetumble) never touches the game, whatever the prefix.
set(CUBETUMBLE_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/games/cubetumble)
# Programs the game starts itself, off the users' PATH.
set(CUBETUMBLE_INSTALL_HELPERDIR ${CMAKE_INSTALL_LIBEXECDIR}/cubetumble)
# The font: a package links the system's copy, which it depends on. A plain install links it
# when the system has it at install time and copies the build's otherwise.
option(CUBETUMBLE_LINK_SYSTEM_FONT "Always install the font as a link to CUBETUMBLE_FONT_SOURCE"
       OFF)

# The installed executable finds its resources and helpers from its own folder.
file(RELATIVE_PATH CUBETUMBLE_INSTALLED_RESOURCES /prefix/${CUBETUMBLE_INSTALL_BINDIR}
     /prefix/${CUBETUMBLE_INSTALL_DATADIR})
set_property(SOURCE ${PROJECT_SOURCE_DIR}/host/setup/ResourceLocator.cpp APPEND PROPERTY
             COMPILE_DEFINITIONS CUBETUMBLE_INSTALLED_RESOURCES="${CUBETUMBLE_INSTALLED_RESOURCES}")
# The window's class is the desktop entry's id, so the desktop links the two.
set_property(SOURCE ${PROJECT_SOURCE_DIR}/host/setup/HostSetup.cpp APPEND PROPERTY
             COMPILE_DEFINITIONS CUBETUMBLE_DESKTOP_ID="${CUBETUMBLE_APP_ID}")
file(RELATIVE_PATH CUBETUMBLE_INSTALLED_HELPERS /prefix/${CUBETUMBLE_INSTALL_BINDIR}
     /prefix/${CUBETUMBLE_INSTALL_HELPERDIR})
set_property(SOURCE ${PROJECT_SOURCE_DIR}/engine/backend/sdl/RendererProbe.cpp APPEND PROPERTY
             COMPILE_DEFINITIONS CUBETUMBLE_INSTALLED_HELPERS="${CUBETUMBLE_INSTALLED_HELPERS}")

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
# The desktop entry's template: everything but Exec, which the install fills in.
set(CUBETUMBLE_EXEC @CUBETUMBLE_EXEC@)
configure_file(${PROJECT_SOURCE_DIR}/packaging/app.desktop.in ${CUBETUMBLE_PACKAGING_OUT}/app.desktop.in
               @ONLY)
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

# --- the window's icon, among the resources --------------------------------------
add_custom_command(
  OUTPUT ${CUBETUMBLE_RESOURCES_DIR}/window_icon.png
  COMMAND ${CMAKE_COMMAND} -E copy ${CUBETUMBLE_ICON_DIR}/64.png
          ${CUBETUMBLE_RESOURCES_DIR}/window_icon.png
  DEPENDS ${CUBETUMBLE_ICON_DIR}/64.png
  COMMENT "Copying the window's icon")
add_custom_target(window_icon DEPENDS ${CUBETUMBLE_RESOURCES_DIR}/window_icon.png)
add_dependencies(resources window_icon)

# --- install rules: only for the project itself, not for one that takes it in ----------
if(NOT PROJECT_IS_TOP_LEVEL)
  return()
endif()
install(TARGETS cubetumble RUNTIME DESTINATION ${CUBETUMBLE_INSTALL_BINDIR})
install(TARGETS cubetumble-renderer-probe RUNTIME DESTINATION ${CUBETUMBLE_INSTALL_HELPERDIR})
install(DIRECTORY ${CUBETUMBLE_RESOURCES_DIR}/ DESTINATION ${CUBETUMBLE_INSTALL_DATADIR}
        PATTERN font_jbt.ttc EXCLUDE)

# The font, and the copyright file that says whether it is a link or a copy.
set(CUBETUMBLE_COPYRIGHT_FILE ${CUBETUMBLE_PACKAGING_OUT}/copyright)
install(CODE "
  set(CUBETUMBLE_MAINTAINER \"${CUBETUMBLE_MAINTAINER}\")
  set(CUBETUMBLE_HOMEPAGE \"${CUBETUMBLE_HOMEPAGE}\")
  set(CUBETUMBLE_FONT_SOURCE \"${CUBETUMBLE_FONT_SOURCE}\")
  set(CUBETUMBLE_FONT_BUILT \"${CUBETUMBLE_RESOURCES_DIR}/fonts/font_jbt.ttc\")
  set(CUBETUMBLE_FONTS_DIR \"\${CMAKE_INSTALL_PREFIX}/${CUBETUMBLE_INSTALL_DATADIR}/fonts\")
  set(CUBETUMBLE_LINK_SYSTEM_FONT ${CUBETUMBLE_LINK_SYSTEM_FONT})
  set(CUBETUMBLE_COPYRIGHT_TEMPLATE \"${PROJECT_SOURCE_DIR}/packaging/copyright.in\")
  set(CUBETUMBLE_COPYRIGHT_FILE \"${CUBETUMBLE_COPYRIGHT_FILE}\")
  include(\"${PROJECT_SOURCE_DIR}/cmake/InstallFont.cmake\")")

# The menu entry starts the executable by its full installed path, so it works even where
# the prefix's bin is not on the desktop session's PATH (a prefix of ~/.local, say).
set(CUBETUMBLE_DESKTOP_FILE ${CUBETUMBLE_PACKAGING_OUT}/${CUBETUMBLE_APP_ID}.desktop)
install(CODE "
  include(\"${PROJECT_SOURCE_DIR}/cmake/DesktopExec.cmake\")
  set(CUBETUMBLE_APP_ID ${CUBETUMBLE_APP_ID})
  cubetumble_desktop_exec(CUBETUMBLE_EXEC
                          \"\${CMAKE_INSTALL_PREFIX}/${CUBETUMBLE_INSTALL_BINDIR}/cubetumble\")
  configure_file(\"${CUBETUMBLE_PACKAGING_OUT}/app.desktop.in\" \"${CUBETUMBLE_DESKTOP_FILE}\"
                 @ONLY)")
install(FILES ${CUBETUMBLE_DESKTOP_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

foreach(size ${CUBETUMBLE_ICON_SIZES})
  install(FILES ${CUBETUMBLE_ICON_DIR}/${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${CUBETUMBLE_APP_ID}.png)
endforeach()
install(FILES ${CUBETUMBLE_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CUBETUMBLE_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CUBETUMBLE_COPYRIGHT_FILE} ${CUBETUMBLE_CHANGELOG}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
