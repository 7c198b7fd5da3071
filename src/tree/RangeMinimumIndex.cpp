/*
 * Builds the tables from which query answers range minima: block minima, a sparse table over them
 * and a bit mask per position. The comparisons are strict, so the earlier position wins a tie, and
 * naiveQuery scans by the same rule.
 */
#include "tree/RangeMinimumIndex.h"

void RangeMinimumIndex::build(std::vector<unsigned int> values)
{
    value = std::move(values);
    blockMin.clear();
    sparse.clear();
    levelStart.clear();
    prefixMask.clear();
    const unsigned int n = static_cast<unsigned int>(value.size());
    if (n == 0) return;
    const unsigned int* v = value.data();

    const unsigned int nb = ((n - 1) >> 5) + 1;
    blockMin.resize(nb);
    for (unsigned int j = 0; j < n; ++j) {
        unsigned int& candidate = blockMin[j >> 5];
        if ((j & 31) == 0 || v[j] < v[candidate]) candidate = j;
    }

    // The largest k with 2^k <= nb: 5 blocks give 2 levels, one of 4 entries spanning 2 blocks
    // each, one of 2 entries spanning 4.
    const unsigned int levels = bitCount(nb) - 1;
    for (unsigned int k = 0; k < levels; ++k) {
        const unsigned int entries = nb - (1u << (k + 1)) + 1;
        levelStart.push_back(sparse.size());
        sparse.resize(sparse.size() + entries);
        // Level 0 pairs neighbouring blocks; level k pairs entries of level k-1 2^k apart.
        const unsigned int* below = k == 0 ? blockMin.data() : sparse.data() + levelStart[k - 1];
        const unsigned int offset = k == 0 ? 1 : 1u << k;
        unsigned int* level = sparse.data() + levelStart[k];
        for (unsigned int b = 0; b < entries; ++b)
            level[b] = v[below[b + offset]] < v[below[b]] ? below[b + offset] : below[b];
    }

    // The stack holds positions of the current block with non-decreasing values, and a mask
    // collects those left below j. Values 3, 1, 2 give masks 0, 0 and binary 10, so for the range
    // 0 to 2 the lowest bit finds position 1.
    prefixMask.resize(n);
    unsigned int stack[32];
    unsigned int top = 0;
    for (unsigned int j = 0; j < n; ++j) {
        if ((j & 31) == 0) top = 0;
        while (top > 0 && v[j] < v[stack[top - 1]]) --top;
        if (top == 0) {
            prefixMask[j] = 0;
        } else {
            const unsigned int t = stack[top - 1];
            prefixMask[j] = prefixMask[t] | (1u << (t & 31));
        }
        stack[top++] = j;
    }
}

unsigned int RangeMinimumIndex::naiveQuery(const std::vector<unsigned int>& values, unsigned int i, unsigned int j)
{
    if (i == j) return j;
    const unsigned int lo = std::min(i, j), hi = std::max(i, j);
    unsigned int best = lo;
    for (unsigned int x = lo + 1; x <= hi; ++x)
        if (values[x] < values[best]) best = x;
    return best;
}
