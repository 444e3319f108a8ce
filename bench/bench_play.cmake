# The play screen's build from the loading screen (cold and warm photo cache) beside a plain
# decode of its JPEGs.
target_link_libraries(bench_play PRIVATE corvana_game)
