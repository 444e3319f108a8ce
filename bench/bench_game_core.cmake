# The game core: launch to the main menu, and scrambled photos against a plain decode.
target_link_libraries(bench_game_core PRIVATE corvana_game corvana_engine_testing)
