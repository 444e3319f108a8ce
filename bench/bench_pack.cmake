# bench_pack measures corvana-pack's generator and its import of a player's photos.
target_link_libraries(bench_pack PRIVATE corvana_pack_lib)
