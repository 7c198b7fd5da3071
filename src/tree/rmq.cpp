/*
 * Answers which position holds the smallest value in a range, in constant time after a
 * preprocessing pass. Positions are grouped in blocks of 32: bit masks answer within a block, and
 * a table over runs of whole blocks answers between them. Every comparison lets the earlier
 * position win a tie, so rm_query and rm_query_naive both return the leftmost minimum. The values
 * array is referenced, not copied, and must stay alive and unchanged while queries run.
 */
#include "tree/rmq.h"

#include <algorithm>
#include <bit>

namespace {

unsigned int bitCount(unsigned int x) { return static_cast<unsigned int>(std::bit_width(x)); }

unsigned int lowestSetBit(unsigned int x) { return static_cast<unsigned int>(std::countr_zero(x)); }

// Clears the bits below position s.
unsigned int fromBit(unsigned int mask, unsigned int s) { return s == 0 ? mask : mask & ~((1u << s) - 1u); }

}  // namespace

rmqinfo* rm_query_preprocess(unsigned int* values, unsigned int n)
{
    rmqinfo* info = new rmqinfo;
    // The number of blocks, rounded up: 33 values need 2. n must be at least 1, because n - 1
    // wraps around for 0.
    const unsigned int nb = ((n - 1) >> 5) + 1;
    info->block_min = new unsigned int[nb];
    for (unsigned int j = 0; j < n; ++j) {
        unsigned int& candidate = info->block_min[j >> 5];
        // The first position of a block sets the candidate, which is uninitialised until then.
        if ((j & 31) == 0 || values[j] < values[candidate]) candidate = j;
    }

    // The largest power of two that fits in nb: 5 blocks give bitCount 3 and so 2 levels, for runs
    // of 2 and 4 blocks. A single block needs no table.
    const unsigned int levels = bitCount(nb) - 1;
    info->block_sparse = nullptr;
    if (levels > 0) {
        info->block_sparse = new unsigned int*[levels];
        for (unsigned int k = 0; k < levels; ++k) {
            // Level k covers runs of 2^(k+1) blocks, each joined from two neighbouring runs of the
            // level below. With 5 blocks, level 1 has 5 - 4 + 1 = 2 entries, starting at blocks 0
            // and 1.
            const unsigned int entries = nb - (1u << (k + 1)) + 1;
            const unsigned int* below = k == 0 ? info->block_min : info->block_sparse[k - 1];
            const unsigned int offset = k == 0 ? 1 : 1u << k;
            unsigned int* level = info->block_sparse[k] = new unsigned int[entries];
            for (unsigned int b = 0; b < entries; ++b)
                level[b] = values[below[b + offset]] < values[below[b]] ? below[b + offset] : below[b];
        }
    }

    info->prefix_mask = new unsigned int[n];
    // Positions of the current block whose values are no greater than any value after them so far.
    // It is emptied at each block start, so 32 slots suffice.
    unsigned int stack[32];
    unsigned int top = 0;
    for (unsigned int j = 0; j < n; ++j) {
        if ((j & 31) == 0) top = 0;
        while (top > 0 && values[j] < values[stack[top - 1]]) --top;
        if (top == 0) {
            info->prefix_mask[j] = 0;
        } else {
            const unsigned int t = stack[top - 1];
            // The mask of j marks the stack entries below j, not j itself. Values 3, 1, 2 give
            // masks 0, 0 and 2: at position 2 only position 1 is still on the stack.
            info->prefix_mask[j] = info->prefix_mask[t] | (1u << (t & 31));
        }
        stack[top++] = j;
    }

    info->n = n;
    info->values = values;
    return info;
}

unsigned int rm_query(rmqinfo* info, unsigned int i, unsigned int j)
{
    if (i == j) return j;
    const unsigned int lo = std::min(i, j), hi = std::max(i, j);
    const unsigned int blo = lo >> 5, bhi = hi >> 5, s = lo & 31;
    const unsigned int* values = info->values;

    if (blo == bhi) {
        // The lowest remaining bit is the leftmost minimum of the range. With values 3, 1, 2 the
        // query 0 to 2 finds bit 1, hence position 1; an empty mask means that hi itself is the
        // smallest.
        const unsigned int m = fromBit(info->prefix_mask[hi], s);
        return m == 0 ? hi : 32 * blo + lowestSetBit(m);
    }

    // The left block is read up to its last position, which exists because a later block follows
    // it.
    unsigned int m = fromBit(info->prefix_mask[32 * blo + 31], s);
    const unsigned int left = m != 0 ? 32 * blo + lowestSetBit(m) : 32 * blo + 31;
    m = info->prefix_mask[hi];
    const unsigned int right = m != 0 ? 32 * bhi + lowestSetBit(m) : hi;
    if (bhi == blo + 1) return values[right] < values[left] ? right : left;

    unsigned int middle;
    if (bhi == blo + 2) {
        middle = info->block_min[blo + 1];
    } else {
        // Two overlapping runs cover the blocks in between; overlap does no harm to a minimum. For
        // blocks 0 and 6 there are 5 between, k is 3, and level 1 is read at blocks 1 and 2,
        // covering 1 to 4 and 2 to 5.
        const unsigned int k = bitCount(bhi - blo - 1);
        const unsigned int* level = info->block_sparse[k - 2];
        const unsigned int a = level[blo + 1], b = level[bhi - (1u << (k - 1))];
        middle = values[b] < values[a] ? b : a;
    }
    const unsigned int best = values[middle] < values[left] ? middle : left;
    return values[right] < values[best] ? right : best;
}

// Scans the range directly and needs no preprocessing, which makes it usable as a check on
// rm_query.
unsigned int rm_query_naive(unsigned int* values, unsigned int i, unsigned int j)
{
    if (i == j) return j;
    const unsigned int lo = std::min(i, j), hi = std::max(i, j);
    unsigned int best = lo;
    for (unsigned int x = lo + 1; x <= hi; ++x)
        if (values[x] < values[best]) best = x;
    return best;
}

void rm_free(rmqinfo* info)
{
    if (info->block_sparse) {
        // Must give the same level count as rm_query_preprocess, since the count is not stored.
        // The values array is left to its owner.
        const unsigned int nb = ((info->n - 1) >> 5) + 1;
        const unsigned int levels = bitCount(nb) - 1;
        for (unsigned int k = 0; k < levels; ++k) delete[] info->block_sparse[k];
        delete[] info->block_sparse;
    }
    delete[] info->block_min;
    delete[] info->prefix_mask;
}
