# list(APPEND TEST_SOURCES e2e/<name>_test.cpp)
list(APPEND TEST_SOURCES e2e/e2e_case.cpp)
list(APPEND TEST_SOURCES e2e/readme_example_test.cpp)
