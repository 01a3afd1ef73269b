# Run by `cmake --install`: puts the game's font in place and writes the copyright file,
# which says what the font is there. The caller sets CUBETUMBLE_FONT_SOURCE (the system's
# font), CUBETUMBLE_FONT_BUILT (the build's copy), CUBETUMBLE_FONTS_DIR (the installed
# fonts folder, without DESTDIR), CUBETUMBLE_LINK_SYSTEM_FONT (a package: always a link),
# CUBETUMBLE_COPYRIGHT_TEMPLATE and CUBETUMBLE_COPYRIGHT_FILE.
set(fonts "$ENV{DESTDIR}${CUBETUMBLE_FONTS_DIR}")
set(font "${fonts}/font_jbt.ttc")
file(MAKE_DIRECTORY "${fonts}")
file(REMOVE "${font}")
if(CUBETUMBLE_LINK_SYSTEM_FONT OR EXISTS "${CUBETUMBLE_FONT_SOURCE}")
  if(CUBETUMBLE_LINK_SYSTEM_FONT)
    # Relative, so that the link holds wherever the package's tree is unpacked.
    file(RELATIVE_PATH target "${CUBETUMBLE_FONTS_DIR}" "${CUBETUMBLE_FONT_SOURCE}")
  else()
    # Absolute: the system's font, wherever this tree is put (a DESTDIR, a copy elsewhere).
    set(target "${CUBETUMBLE_FONT_SOURCE}")
  endif()
  message(STATUS "Linking: ${font} -> ${target}")
  file(CREATE_LINK "${target}" "${font}" SYMBOLIC)
  set(CUBETUMBLE_FONT_NOTE "The text font, fonts/font_jbt.ttc among the game's data, is a link to
 ${CUBETUMBLE_FONT_SOURCE}, WenQuanYi Zen Hei from the system (Debian's
 fonts-wqy-zenhei package); it is not part of this installation. Its licence is
 GPL-2 with a font embedding exception, below and in that package's copyright file.")
  set(CUBETUMBLE_FONT_FILES "")
else()
  message(STATUS "Installing: ${font} (a copy: the system has no ${CUBETUMBLE_FONT_SOURCE})")
  file(COPY_FILE "${CUBETUMBLE_FONT_BUILT}" "${font}")
  set(CUBETUMBLE_FONT_NOTE "The text font, fonts/font_jbt.ttc among the game's data, is a copy of
 WenQuanYi Zen Hei, installed because the system had no ${CUBETUMBLE_FONT_SOURCE}.
 It is under its own licence, GPL-2 with a font embedding exception (below).")
  set(CUBETUMBLE_FONT_FILES "
Files: */fonts/font_jbt.ttc
Copyright: 2007-2009, Qianqian Fang and The WenQuanYi Project Board of Trustees
           1998-2004, Koanughi Un
           1999-2004, Tsong-Min Wu, Tsong-Huey Wu
           2005, Tsong-Min Wu, Tsong-Huey Wu and Edward G.J. Lee
           2004, Firefly
           2002-2008, M+ FONTS PROJECT
License: GPL-2 with Font embedding exception and M+ FONTS License
")
endif()
configure_file("${CUBETUMBLE_COPYRIGHT_TEMPLATE}" "${CUBETUMBLE_COPYRIGHT_FILE}" @ONLY)
