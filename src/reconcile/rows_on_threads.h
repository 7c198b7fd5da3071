// The rows of a gene tree's inner nodes computed on several threads. A
// node's row reads only its children's rows, so the subtrees below the
// cherries (inner nodes whose children are both leaves) grow independently:
// each thread takes the next cherry and climbs from it as long as it is the
// one that finished the last child of the node above, whose row then reads
// the row it has just written. The pass draws nothing, so the order of the
// rows changes none of them.
#pragma once

#include <functional>

#include "tree/GeneTree.h"

// Calls compute(node, thread) once for every inner node of the subtree of
// top, after the calls of both its children have returned; thread numbers
// the thread from 0, the calling one, to threads - 1. A thread that cannot
// be started leaves its part to the others. When a call throws, no further
// call starts, and the first exception is rethrown once the others have
// returned. Returns the number of threads that took part.
int computeRowsOnThreads(GeneNode* top, int threads, const std::function<void(GeneNode*, int)>& compute);
