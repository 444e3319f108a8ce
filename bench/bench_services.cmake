# Device services: one settings-store flush (WAL, synchronous FULL) and one read.
target_link_libraries(bench_services PRIVATE corvana_engine)
