# list(APPEND TEST_SOURCES debug/<name>_test.cpp)
