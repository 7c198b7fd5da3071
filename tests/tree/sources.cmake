# list(APPEND TEST_SOURCES tree/<name>_test.cpp)
