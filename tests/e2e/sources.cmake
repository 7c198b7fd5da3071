# list(APPEND TEST_SOURCES e2e/<name>_test.cpp)
