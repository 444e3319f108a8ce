# What `cmake --install` lays out under the prefix: the game, its content pack, the menu entry,
# the icons, the AppStream metainfo, the man page and the Debian documents. The folders come
# from CORVANA_INSTALL_BINDIR and CORVANA_INSTALL_DATADIR (the top-level CMakeLists.txt).
if(NOT TARGET corvana)
  return()
endif()
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(GZIP gzip REQUIRED)

set(_dist ${CMAKE_SOURCE_DIR}/dist)
set(_out ${CMAKE_BINARY_DIR}/dist)
set(_docdir share/doc/corvana)

install(TARGETS corvana RUNTIME DESTINATION ${CORVANA_INSTALL_BINDIR})
# The generator's stamp and other dot files are build bookkeeping.
install(DIRECTORY ${CORVANA_ASSETS_DIR}/ DESTINATION ${CORVANA_INSTALL_DATADIR}
  PATTERN ".*" EXCLUDE)

# The menu entry names the executable by its path under the prefix of this install, which
# CPack and `--prefix` choose only when installing.
install(CODE "set(CORVANA_EXEC \"\${CMAKE_INSTALL_PREFIX}/${CORVANA_INSTALL_BINDIR}/corvana\")
  configure_file(\"${_dist}/${CORVANA_APP_ID}.desktop.in\" \"${_out}/${CORVANA_APP_ID}.desktop\" @ONLY)")
install(FILES ${_out}/${CORVANA_APP_ID}.desktop DESTINATION share/applications)

configure_file(${_dist}/${CORVANA_APP_ID}.metainfo.xml.in ${_out}/${CORVANA_APP_ID}.metainfo.xml
  @ONLY)
install(FILES ${_out}/${CORVANA_APP_ID}.metainfo.xml DESTINATION share/metainfo)

# The icon: a square of the game's own loading picture, as SVG and at the usual sizes.
set(_icon_svg ${_out}/icons/scalable/${CORVANA_APP_ID}.svg)
set(_icon_source ${CMAKE_SOURCE_DIR}/content/pictures/loading.svg)
add_custom_command(OUTPUT ${_icon_svg}
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${_icon_source} -DOUTPUT=${_icon_svg}
    -P ${CMAKE_SOURCE_DIR}/cmake/Icon.cmake
  DEPENDS ${_icon_source} ${CMAKE_SOURCE_DIR}/cmake/Icon.cmake
  VERBATIM)
set(_generated ${_icon_svg})
install(FILES ${_icon_svg} DESTINATION share/icons/hicolor/scalable/apps)
foreach(size 16 22 24 32 48 64 128 256 512)
  set(_png ${_out}/icons/${size}x${size}/${CORVANA_APP_ID}.png)
  add_custom_command(OUTPUT ${_png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_out}/icons/${size}x${size}
    COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${_png} ${_icon_svg}
    DEPENDS ${_icon_svg}
    VERBATIM)
  list(APPEND _generated ${_png})
  install(FILES ${_png} DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()

# Debian keeps man pages and changelogs compressed, without a time stamp (-n).
configure_file(${_dist}/corvana.6.in ${_out}/corvana.6 @ONLY)
configure_file(${_dist}/changelog.in ${_out}/changelog @ONLY)
configure_file(${_dist}/copyright.in ${_out}/copyright @ONLY)
foreach(_file corvana.6 changelog)
  add_custom_command(OUTPUT ${_out}/${_file}.gz
    COMMAND ${GZIP} -9 -n -k -f ${_out}/${_file}
    DEPENDS ${_out}/${_file}
    VERBATIM)
  list(APPEND _generated ${_out}/${_file}.gz)
endforeach()
install(FILES ${_out}/corvana.6.gz DESTINATION share/man/man6)
install(FILES ${_out}/changelog.gz ${_out}/copyright DESTINATION ${_docdir})

add_custom_target(desktop_files ALL DEPENDS ${_generated})
