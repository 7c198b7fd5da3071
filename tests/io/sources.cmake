# list(APPEND TEST_SOURCES io/<name>_test.cpp)
list(APPEND TEST_SOURCES io/input_test.cpp)
list(APPEND TEST_SOURCES io/newick_reader_test.cpp)
list(APPEND TEST_SOURCES io/newick_writer_test.cpp)
