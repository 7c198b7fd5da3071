# list(APPEND TEST_SOURCES io/<name>_test.cpp)
