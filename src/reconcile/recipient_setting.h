// Process-wide choice of the transfer-recipient search, read by every engine
// when it is created: the fast search, or the reference scan over all species
// nodes. Not an option of the program; tests and benchmarks set it to run the
// whole program with the scan.
#pragma once

inline bool scanRecipientsByDefault = false;
