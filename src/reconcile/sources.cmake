# target_sources(dtlrec_core PRIVATE reconcile/<name>.cpp)
