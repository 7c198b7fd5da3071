// Range-minimum queries in constant time over a fixed array of unsigned
// values: blocks of 32 positions answered by per-position bit masks, whole
// blocks by a sparse table over the blocks' minima. Ties give the leftmost
// position.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <vector>

class RangeMinimumIndex {
public:
    RangeMinimumIndex() = default;
    explicit RangeMinimumIndex(std::vector<unsigned int> values) { build(std::move(values)); }

    // Indexes a copy of values; an index built before is replaced.
    void build(std::vector<unsigned int> values);

    // Position of the minimum of the values from min(i,j) to max(i,j).
    unsigned int query(unsigned int i, unsigned int j) const;
    // The same answer by a linear scan.
    static unsigned int naiveQuery(const std::vector<unsigned int>& values, unsigned int i, unsigned int j);

    const std::vector<unsigned int>& values() const { return value; }

    // The tables, as the queries read them.
    // Per block: position of its first minimum.
    const std::vector<unsigned int>& blockMinima() const { return blockMin; }
    // Level k holds, for every block b, the leftmost minimum of the 2^(k+1)
    // blocks from b (as long as they exist).
    size_t levelCount() const { return levelStart.size(); }
    unsigned int levelEntry(size_t k, size_t b) const { return sparse[levelStart[k] + b]; }
    // Per position: the earlier left minima of its block up to it, as bits.
    const std::vector<unsigned int>& prefixMasks() const { return prefixMask; }

private:
    static unsigned int bitCount(unsigned int x) { return static_cast<unsigned int>(std::bit_width(x)); }
    static unsigned int lowestSetBit(unsigned int x) { return static_cast<unsigned int>(std::countr_zero(x)); }
    // Clears the bits below position s.
    static unsigned int fromBit(unsigned int mask, unsigned int s)
    {
        return s == 0 ? mask : mask & ~((1u << s) - 1u);
    }

    std::vector<unsigned int> value;
    std::vector<unsigned int> blockMin;
    std::vector<unsigned int> sparse;   // the levels one after another
    std::vector<size_t> levelStart;     // where level k begins in sparse
    std::vector<unsigned int> prefixMask;
};

// In the header: the transfer distances of the reconciliation query it in
// their inner loops.
inline unsigned int RangeMinimumIndex::query(unsigned int i, unsigned int j) const
{
    if (i == j) return j;
    const unsigned int lo = std::min(i, j), hi = std::max(i, j);
    const unsigned int blo = lo >> 5, bhi = hi >> 5, s = lo & 31;
    const unsigned int* values = value.data();

    if (blo == bhi) {
        const unsigned int m = fromBit(prefixMask[hi], s);
        return m == 0 ? hi : 32 * blo + lowestSetBit(m);
    }

    unsigned int m = fromBit(prefixMask[32 * blo + 31], s);
    const unsigned int left = m != 0 ? 32 * blo + lowestSetBit(m) : 32 * blo + 31;
    m = prefixMask[hi];
    const unsigned int right = m != 0 ? 32 * bhi + lowestSetBit(m) : hi;
    if (bhi == blo + 1) return values[right] < values[left] ? right : left;

    unsigned int middle;
    if (bhi == blo + 2) {
        middle = blockMin[blo + 1];
    } else {
        const unsigned int k = bitCount(bhi - blo - 1);
        const unsigned int* level = sparse.data() + levelStart[k - 2];
        const unsigned int a = level[blo + 1], b = level[bhi - (1u << (k - 1))];
        middle = values[b] < values[a] ? b : a;
    }
    const unsigned int best = values[middle] < values[left] ? middle : left;
    return values[right] < values[best] ? right : best;
}
