# The photo album: frame times over thirty timed advances (cold and warm photo cache) and the
# frame of a tap, through the SDL renderer of the session's window.
target_link_libraries(bench_album PRIVATE corvana_game)
