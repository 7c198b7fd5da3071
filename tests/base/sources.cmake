list(APPEND TEST_SOURCES base/random_sequence_test.cpp)
list(APPEND TEST_SOURCES base/elapsed_text_test.cpp)
list(APPEND TEST_SOURCES base/traversal_test.cpp)
