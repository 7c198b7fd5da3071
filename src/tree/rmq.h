// Range-minimum queries in constant time over a fixed array of unsigned
// values: blocks of 32 positions answered by per-position bit masks, whole
// blocks by a sparse table over the blocks' minima. Ties give the leftmost
// position.
#pragma once

struct rmqinfo {
    unsigned int n;
    unsigned int* values;          // not owned; must not change while in use
    unsigned int** block_sparse;   // level k: leftmost minimum of 2^(k+1) blocks from b; null when there is no level
    unsigned int* block_min;       // per block: position of its first minimum
    unsigned int* prefix_mask;     // per position: the earlier left minima of its block up to it
};

// Builds the structure over values[0..n-1]; n >= 1.
rmqinfo* rm_query_preprocess(unsigned int* values, unsigned int n);
// Position of the minimum of the values from min(i,j) to max(i,j).
unsigned int rm_query(rmqinfo* info, unsigned int i, unsigned int j);
// The same answer by a linear scan.
unsigned int rm_query_naive(unsigned int* values, unsigned int i, unsigned int j);
// Releases the tables, not the record and not the values.
void rm_free(rmqinfo* info);
