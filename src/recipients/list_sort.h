// A list of candidates sorted by cost and index.
#pragma once

#include <vector>

#include "recipients/recipient_groups.h"

// Lays out in list the candidates nodes[0 .. count - 1], ascending, with
// their costs in costRow (below kUnreachableCost) and what the time test
// reads of them in sources, sorted by cost and node. The costs of a row lie
// close together: they are counted, one counter per cost, so that equal
// costs keep their node order. Costs too far above the lowest for a counter
// each are sorted by comparison.
void listByCostAndNode(const int* costRow, const int* nodes, int count, const std::vector<TransferSource>& sources,
                       RecipientList& list);
