list(APPEND TEST_SOURCES output/early_end_e2e_test.cpp)
