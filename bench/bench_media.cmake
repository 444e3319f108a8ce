# bench_media measures the pack's picture, sound and music generators.
target_link_libraries(bench_media PRIVATE corvana_pack_lib)
