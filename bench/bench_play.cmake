# The play screen's build from the loading screen (cold and warm photo cache) beside a plain
# TurboJPEG decode of its JPEGs. SDL2 and engine/src only to wait for the renderer.
pkg_check_modules(BENCH_PLAY_DEPS REQUIRED IMPORTED_TARGET sdl2 libturbojpeg)
target_link_libraries(bench_play PRIVATE corvana_game PkgConfig::BENCH_PLAY_DEPS)
target_include_directories(bench_play PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../engine/src)
