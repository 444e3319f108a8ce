# bench_pack measures corvana-pack's generator.
target_link_libraries(bench_pack PRIVATE corvana_pack_lib)
