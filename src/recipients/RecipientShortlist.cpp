#include "recipients/RecipientShortlist.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int chunk = 16;

using Lanes = int __attribute__((vector_size(16)));
using Halves = long long __attribute__((vector_size(16)));

// The first chunk from x on (x + k * chunk) that holds a cost below bound,
// or the first whose chunk would pass n. Out of line and in vector lanes,
// which plain code or the compiler alone would not give here.
[[gnu::noinline]] int nextChunkBelow(const int* row, int x, int n, int bound)
{
    for (; x + chunk <= n; x += chunk) {
        Lanes found{};
        for (int k = 0; k < chunk; k += 4) {
            Lanes cells;
            std::memcpy(&cells, row + x + k, sizeof cells);
            found |= cells < bound;
        }
        const Halves halves = reinterpret_cast<Halves>(found);
        if (halves[0] | halves[1]) break;
    }
    return x;
}

}  // namespace

void RecipientShortlist::build(const RecipientPlan& plan, const int* costRow)
{
    row = costRow;
    keys.clear();
    complete = true;
    extended = false;
    appendCheapest(plan.species.size(), 0, firstLength);
}

bool RecipientShortlist::decidesWithSecondTier(const RecipientPlan& plan, int s, RecipientKey& key)
{
    if (extended) return false;
    extended = true;
    // The first tier holds every candidate before its last.
    complete = true;
    const int first = static_cast<int>(keys.size());
    appendCheapest(plan.species.size(), keys.back() + 1, length - first);
    if (firstAdmitted(plan, s, first, key)) return true;
    return complete;
}

// The candidates are gathered into a pool of twice the wanted number, cut
// back to the cheapest `wanted` whenever it fills; what costs more than the
// last of those cannot enter. A chunk's cells are entered without a branch
// each: every cell is written to the pool's end, and the end moves past it
// when it enters.
void RecipientShortlist::appendCheapest(int n, RecipientKey from, int wanted)
{
    // A pool with room for every candidate (n - 1 of them) never fills.
    const size_t start = keys.size(), full = start + std::min(2 * static_cast<size_t>(wanted), static_cast<size_t>(n));
    keys.resize(full + chunk);
    size_t end = start;
    RecipientKey limit = reachableLimit;  // a candidate must be cheaper to enter
    bool leftOut = false;                 // whether a reachable candidate from `from` on is left out
    auto cutBack = [&] {
        const auto kept = keys.begin() + static_cast<std::ptrdiff_t>(start) + wanted;
        std::nth_element(keys.begin() + static_cast<std::ptrdiff_t>(start), kept - 1,
                         keys.begin() + static_cast<std::ptrdiff_t>(end));
        end = start + static_cast<size_t>(wanted);
        limit = keys[end - 1];
        leftOut = true;
    };
    auto enter = [&](int first, int last) {
        for (int x = first; x < last; ++x) {
            const RecipientKey key = recipientKey(row[x], x);
            leftOut |= (key >= limit) & (key < reachableLimit);
            keys[end] = key;
            end += (key >= from) & (key < limit);
        }
        if (end >= full) cutBack();
    };
    // Most of a row costs more than the limit once the pool has been cut
    // back: chunks without a cheaper cell are passed over at once, and
    // after the limit's own node, so are those whose cells cost as much.
    // Before the first cut the limit is reachableLimit, and the chunks
    // passed over hold no reachable cell.
    int x = 1;  // the root never receives a transfer
    for (;;) {
        const int asCostly = x > keyNode(limit) ? 0 : 1;
        x = nextChunkBelow(row, x, n, std::min(keyValue(limit) + asCostly, kUnreachableCost));
        if (x + chunk > n) break;
        enter(x, x + chunk);
        x += chunk;
    }
    enter(x, n);
    if (end - start > static_cast<size_t>(wanted)) cutBack();
    keys.resize(end);
    std::sort(keys.begin() + static_cast<std::ptrdiff_t>(start), keys.end());
    if (leftOut) complete = false;
}
