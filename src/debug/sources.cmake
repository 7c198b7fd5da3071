# target_sources(dtlrec_core PRIVATE debug/<name>.cpp)
