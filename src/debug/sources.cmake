target_sources(dtlrec_core PRIVATE debug/printers.cpp)
