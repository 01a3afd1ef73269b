# The Debian package, made by CPack from the install rules (scripts/package.sh).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME cubetumble)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Cubetumble developers")
set(CPACK_PACKAGE_CONTACT ${CUBETUMBLE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "falling-block puzzle game in four modes")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CUBETUMBLE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${CUBETUMBLE_HOMEPAGE})
# The libraries' packages come from dpkg-shlibdeps; the font is the one thing used by path.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(CUBETUMBLE_LINK_SYSTEM_FONT)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-wqy-zenhei)
endif()
# The long description; CPack puts the summary above it and indents every line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Pieces made of square cells drop into a board ten columns wide and
twenty-three rows high: move, turn and drop them to fill rows, which clear
and score. Four modes: classic; rows of rubble rising from the bottom;
every row turning one column left after each lock; and eighteen shapes,
among them a dot that falls through settled cells and two skill pieces.
.
Pausing saves the game, and the best score of each mode is kept. Played
with the mouse, the keyboard or a gamepad, in a portrait window; in
English, Chinese, French, Russian, Korean and Japanese.")
include(CPack)
