# The play screen drawn with SFML, laid out by the game built into a recording renderer.
pkg_check_modules(BENCH_PEER_FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
find_package(OpenGL REQUIRED)
target_link_libraries(bench_peer_sfml PRIVATE corvana_game corvana_engine_testing
  sfml-graphics sfml-window sfml-system OpenGL::GL PkgConfig::BENCH_PEER_FONTCONFIG)
