// The loops of RecipientOutside over whole rows: a row's costs made into
// 32-bit keys in the order of the passes, and the keys of the answers put
// by species node, or made into 64-bit ones so. A 32-bit
// key is band << indexBits | node, the band being the cost above the row's
// cheapest, or one above the highest for kUnreachableCost; it orders as the
// 64-bit key does. Compiled once per instruction set (base/row_kernels.h).
#pragma once

#include <cstdint>

#include "base/cost.h"

// The 32-bit keys of one row.
struct NarrowRow {
    int indexBits;  // the low bits that hold the node
    int low;        // the cost of band 0
    uint32_t unreachableBand;
};

// The empty set of candidates, above every key.
constexpr uint32_t noNarrowKey = UINT32_MAX;

namespace {

// The 64-bit key (recipient_key.h) of a 32-bit key of row, UINT64_MAX for
// noNarrowKey. Of internal linkage, so that each version of the row loops
// keeps its own.
inline uint64_t wideKey(const NarrowRow& row, uint32_t key)
{
    const uint32_t band = key >> row.indexBits, node = key & ((1u << row.indexBits) - 1);
    const int cost = band == row.unreachableBand ? kUnreachableCost : row.low + static_cast<int>(band);
    const uint64_t both = (static_cast<uint64_t>(static_cast<uint32_t>(cost) ^ 0x80000000u) << 32) | node;
    return key == noNarrowKey ? UINT64_MAX : both;
}

}  // namespace

// Fills keys[p] with the key of species node order[p] of costRow (n nodes)
// and row with their bands; false, with keys unwritten, when some cost
// exceeds kUnreachableCost or the costs span more bands than a key holds.
bool narrowKeysSse4(const int* costRow, const int* order, int n, uint32_t* keys, NarrowRow& row);
bool narrowKeysAvx2(const int* costRow, const int* order, int n, uint32_t* keys, NarrowRow& row);
// Writes wide[v], the 64-bit key of keys[position[v]] (noRecipient for
// noNarrowKey), for the n species nodes v.
void wideKeysSse4(const uint32_t* keys, const int* position, int n, const NarrowRow& row, uint64_t* wide);
void wideKeysAvx2(const uint32_t* keys, const int* position, int n, const NarrowRow& row, uint64_t* wide);
// Writes byNode[v] = keys[position[v]] for the n species nodes v.
void byNodeKeysSse4(const uint32_t* keys, const int* position, int n, uint32_t* byNode);
void byNodeKeysAvx2(const uint32_t* keys, const int* position, int n, uint32_t* byNode);

// The species tree as the passes of RecipientOutside walk it: by inner
// rank i, the breadth-first position of the i-th inner node, whose
// children sit at 2i + 1 and 2i + 2; level l (the nodes of one depth)
// holds the inner ranks from levelStart[l] to before levelStart[l + 1].
struct OutsideLevels {
    const int* innerPosition;
    const int* levelStart;
    int levels;
};

// Those passes over 32-bit keys by position: below holds the key of every
// node on entry and the cheapest of its subtree on return, outside
// receives the cheapest off the path to the root.
void narrowPassesAvx2(const OutsideLevels& tree, uint32_t* below, uint32_t* outside);
