/*
 * Moves finished rows between 32-bit and 16-bit cells; a cost of narrowCap or more, say 70000, is
 * stored as 65535 and read back as kUnreachableCost.
 */
#include "reconcile/narrow_cells.h"

void narrowRow(int* __restrict wide, NarrowCell* __restrict narrow, int n)
{
    for (int s = 0; s < n; ++s) {
        const bool capped = wide[s] >= narrowCap;
        narrow[s] = static_cast<NarrowCell>(capped ? narrowCap : wide[s]);
        wide[s] = capped ? kUnreachableCost : wide[s];
    }
}

void widenRow(const NarrowCell* __restrict narrow, int* __restrict wide, int n)
{
    for (int s = 0; s < n; ++s) wide[s] = narrow[s] == narrowCap ? kUnreachableCost : narrow[s];
}
