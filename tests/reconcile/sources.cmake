# list(APPEND TEST_SOURCES reconcile/<name>_test.cpp)
