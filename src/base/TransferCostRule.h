// The extra cost of a transfer between species that lie far apart: type 0
// none, type 1 a fixed extra from the threshold distance on, type 2 the extra
// once per whole multiple of the threshold.
#pragma once

#include <algorithm>

#include "base/cost.h"

struct TransferCostRule {
    int type = 0;
    int threshold = 10;
    int additional = 1;

    // Whether some distance may cost extra; type 2 with a threshold below 1
    // is refused by the driver.
    bool varies() const { return type != 0; }

    // Extra cost of a transfer over the given number of edges. An extra beyond
    // kUnreachableCost either way makes the transfer unreachable (or out of range)
    // anyway, so it is held there and a cost plus an extra fits an int.
    int extra(int distance) const
    {
        if (type == 0 || distance < threshold) return 0;
        const long long value = static_cast<long long>(additional) * (type == 1 ? 1 : distance / threshold);
        return static_cast<int>(std::clamp<long long>(value, -kUnreachableCost, kUnreachableCost));
    }
};
