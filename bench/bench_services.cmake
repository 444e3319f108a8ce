# Device services: one settings-store flush (WAL, synchronous FULL) beside the same write
# straight through sqlite3, and one read.
pkg_check_modules(BENCH_SERVICES_SQLITE REQUIRED IMPORTED_TARGET sqlite3)
target_link_libraries(bench_services PRIVATE corvana_engine PkgConfig::BENCH_SERVICES_SQLITE)
