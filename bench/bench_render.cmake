# bench_render: a play-screen-like frame through the engine beside the same vertices submitted
# straight to SDL, on the software and the offscreen GPU renderer; the load of a photo. SDL2 and
# SDL2_image appear only for the raw baseline and for encoding the generated test photo.
pkg_check_modules(BENCH_RENDER_SDL REQUIRED IMPORTED_TARGET sdl2 SDL2_image)
target_link_libraries(bench_render PRIVATE corvana_engine corvana_engine_testing
  PkgConfig::BENCH_RENDER_SDL)
target_include_directories(bench_render PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../engine/src)
