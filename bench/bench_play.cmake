# The play screen: its build from the loading screen (cold and warm photo cache) beside a plain
# decode of its JPEGs, and its frame time with the mask and snow through the SDL renderer.
target_link_libraries(bench_play PRIVATE corvana_game)
