list(APPEND TEST_SOURCES cli/random_sequence_test.cpp)
