target_link_libraries(${name} PRIVATE corvana_engine_testing)
