// A view of the two rows of one gene node over every species node (its idx).
#pragma once

// The cost and subtree-cost rows of one gene node.
struct CostRows {
    const int* cost;
    const int* sub;
};
