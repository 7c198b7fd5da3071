// Compiled with -mavx2; called only where the processor runs it.
#include <immintrin.h>

#include "recipients/outside_keys.h"

namespace {

inline uint32_t lesser(uint32_t a, uint32_t b) { return b < a ? b : a; }

}  // namespace

// Four inner nodes at a time: their eight children's cells lie side by side.
void narrowPassesAvx2(const OutsideLevels& tree, uint32_t* below, uint32_t* outside)
{
    const int* inner = tree.innerPosition;
    const __m256i evenLanes = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
    const __m256i eachTwice = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3);
    // Deepest level first: a parent reads its children's cells only once they hold their subtrees'
    // minima.
    for (int level = tree.levels - 1; level >= 0; --level) {
        int i = tree.levelStart[level];
        const int end = tree.levelStart[level + 1];
        for (; i + 4 <= end; i += 4) {
            const __m256i children = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(below + 2 * i + 1));
            // Siblings fill lanes 2j and 2j + 1, so swapping neighbours and taking the minimum
            // leaves each pair's minimum twice; evenLanes keeps one copy. Children 7, 3, 5, 9 give
            // 3, 3, 5, 5, then 3, 5.
            const __m256i pairs = _mm256_min_epu32(children, _mm256_shuffle_epi32(children, 0xB1));
            const __m128i cheapestChild = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(pairs, evenLanes));
            const __m128i own = _mm_setr_epi32(static_cast<int>(below[inner[i]]), static_cast<int>(below[inner[i + 1]]),
                                               static_cast<int>(below[inner[i + 2]]), static_cast<int>(below[inner[i + 3]]));
            const __m128i cheapest = _mm_min_epu32(own, cheapestChild);
            // Written back one by one, since leaves may lie between the inner nodes' positions and
            // AVX2 has no scatter store.
            below[inner[i]] = static_cast<uint32_t>(_mm_extract_epi32(cheapest, 0));
            below[inner[i + 1]] = static_cast<uint32_t>(_mm_extract_epi32(cheapest, 1));
            below[inner[i + 2]] = static_cast<uint32_t>(_mm_extract_epi32(cheapest, 2));
            below[inner[i + 3]] = static_cast<uint32_t>(_mm_extract_epi32(cheapest, 3));
        }
        for (; i < end; ++i) below[inner[i]] = lesser(below[inner[i]], lesser(below[2 * i + 1], below[2 * i + 2]));
    }
    // Nothing lies off the root's own path, and the highest key never wins a minimum.
    outside[0] = noNarrowKey;
    // Root downwards, after the first pass: a child needs its parent's finished outside key and
    // its sibling's whole subtree minimum. The parent's own key stays out, being on the path.
    for (int level = 0; level < tree.levels; ++level) {
        int i = tree.levelStart[level];
        const int end = tree.levelStart[level + 1];
        for (; i + 4 <= end; i += 4) {
            const __m128i above =
                _mm_setr_epi32(static_cast<int>(outside[inner[i]]), static_cast<int>(outside[inner[i + 1]]),
                               static_cast<int>(outside[inner[i + 2]]), static_cast<int>(outside[inner[i + 3]]));
            const __m256i children = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(below + 2 * i + 1));
            const __m256i siblings = _mm256_shuffle_epi32(children, 0xB1);
            // The cast leaves the upper half undefined, but eachTwice picks from lanes 0 to 3
            // only.
            const __m256i aboveEach = _mm256_permutevar8x32_epi32(_mm256_castsi128_si256(above), eachTwice);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(outside + 2 * i + 1), _mm256_min_epu32(aboveEach, siblings));
        }
        for (; i < end; ++i) {
            const uint32_t above = outside[inner[i]];
            const uint32_t left = below[2 * i + 1], right = below[2 * i + 2];
            // With above 6, left 4 and right 9, the left child gets 6 and the right child 4.
            outside[2 * i + 1] = lesser(above, right);
            outside[2 * i + 2] = lesser(above, left);
        }
    }
}
