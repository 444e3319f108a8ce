# `make package`: a Debian package of what cmake/Install.cmake lays out, under /usr.
if(NOT TARGET corvana)
  return()
endif()
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corvana)
set(CPACK_PACKAGE_VENDOR "${CORVANA_DEVELOPER}")
set(CPACK_PACKAGE_CONTACT "${CORVANA_DEVELOPER} <${CORVANA_CONTACT}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "find the differences between two copies of a photo")
set(CPACK_PACKAGE_DESCRIPTION "\
The play screen shows one photo twice, side by side. Small patches laid over
one copy make the differences; tap them on either photo before the clock runs
out. Every play picks anew which patches differ, so a photo can be played many
times.
Five modes share 15 packages of 8 levels with 3 illustrated photos each:
classic, expert, challenge, two-player versus on one screen and endless. A
photo album clears as stars are earned. Texts are in English or Chinese.")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${CORVANA_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The fonts are found by name through fontconfig; cmake/PackageDepends.cmake.in adds the
# libraries.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/PackageDepends.cmake
  INPUT ${CMAKE_SOURCE_DIR}/cmake/PackageDepends.cmake.in)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/PackageDepends.cmake)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-droid-fallback, libgl1-mesa-dri")
# DESTDIR staging keeps CMAKE_INSTALL_PREFIX at /usr, the prefix the menu entry names.
set(CPACK_SET_DESTDIR ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
