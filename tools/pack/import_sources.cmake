# The import library's sources: photos in, a package out. Built here as corvana_import and, in
# the web tree, for the browser's import worker.
file(GLOB CORVANA_IMPORT_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/src/import/*.cpp)
foreach(source Colour DoubleDensity Fairness Image PackFiles PackStaging PhotoDifference Plist)
  list(APPEND CORVANA_IMPORT_SOURCES ${CMAKE_CURRENT_LIST_DIR}/src/${source}.cpp)
endforeach()
set(CORVANA_IMPORT_INCLUDE_DIRS ${CMAKE_CURRENT_LIST_DIR}/src ${CMAKE_CURRENT_LIST_DIR}/src/import)
