# Where an install puts the game under its prefix (Debian's folders for games), and the names
# the menu entry, the metainfo and the package share. The executable looks for its content
# pack at the data folder's path relative to its own folder.
set(CORVANA_INSTALL_BINDIR games CACHE STRING "The executable's folder, relative to the prefix")
set(CORVANA_INSTALL_DATADIR share/games/corvana CACHE STRING
  "The content pack's folder, relative to the prefix")
if(IS_ABSOLUTE "${CORVANA_INSTALL_BINDIR}" OR IS_ABSOLUTE "${CORVANA_INSTALL_DATADIR}")
  message(FATAL_ERROR "CORVANA_INSTALL_BINDIR and CORVANA_INSTALL_DATADIR are relative to the prefix")
endif()
file(RELATIVE_PATH CORVANA_INSTALLED_ASSETS /prefix/${CORVANA_INSTALL_BINDIR}
  /prefix/${CORVANA_INSTALL_DATADIR})
set(CORVANA_APP_ID org.corvana.Corvana)
# The window's icon: the build's own copy beside the executable, else the installed one.
set(CORVANA_BUILD_ICON dist/icons/64x64/${CORVANA_APP_ID}.png)
file(RELATIVE_PATH CORVANA_INSTALLED_ICON /prefix/${CORVANA_INSTALL_BINDIR}
  /prefix/share/icons/hicolor/64x64/apps/${CORVANA_APP_ID}.png)
set(CORVANA_DEVELOPER "Corvana developers")
set(CORVANA_CONTACT "hello@corvana.example")
set(CORVANA_HOMEPAGE "https://corvana.example")
