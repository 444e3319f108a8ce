# Each screen's frame through the engine beside the same vertices straight to SDL. SDL2 and
# engine/src appear only for that raw baseline.
pkg_check_modules(BENCH_SCREENS_SDL REQUIRED IMPORTED_TARGET sdl2)
target_link_libraries(bench_screens PRIVATE corvana_game PkgConfig::BENCH_SCREENS_SDL)
target_include_directories(bench_screens PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../engine/src)
