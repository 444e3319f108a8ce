# The photo import's libraries, for the programs that use them outside the game: the smoke
# program (in both trees) and the browser's import worker. In the web tree they come from
# scripts/web-deps. Sets PHOTO_LIBRARIES, in the order a static link needs them, and
# PHOTO_OPENCV_INCLUDE_DIR.
pkg_check_modules(PHOTO_LIBRARY_DEPS REQUIRED IMPORTED_TARGET
  libwebp libwebpdemux libheif libde265 lcms2 libexif libpng)
find_package(JPEG REQUIRED)
find_path(PHOTO_OPENCV_INCLUDE_DIR opencv2/photo.hpp PATH_SUFFIXES opencv4 REQUIRED)
set(PHOTO_LIBRARIES)
foreach(module photo imgproc core)
  find_library(PHOTO_OPENCV_${module} opencv_${module} REQUIRED)
  list(APPEND PHOTO_LIBRARIES ${PHOTO_OPENCV_${module}})
endforeach()
list(APPEND PHOTO_LIBRARIES PkgConfig::PHOTO_LIBRARY_DEPS JPEG::JPEG)
if(EMSCRIPTEN)
  # OpenCV's static core needs zlib after it.
  find_package(ZLIB REQUIRED)
  list(APPEND PHOTO_LIBRARIES ZLIB::ZLIB)
endif()
