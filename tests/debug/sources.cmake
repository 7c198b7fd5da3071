# list(APPEND TEST_SOURCES debug/<name>_test.cpp)
list(APPEND TEST_SOURCES debug/printers_test.cpp)
