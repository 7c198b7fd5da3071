// What one thread writes while it computes rows of a gene tree's tables,
// besides the rows themselves: the answers of the transfer searches it
// prepares and the rows of the leaves it reads. Threads that compute rows
// of one tree side by side each have their own.
#pragma once

#include <cstddef>

#include "recipients/RecipientCache.h"
#include "recipients/RecipientPlan.h"
#include "reconcile/LeafRows.h"
#include "reconcile/WideRows.h"

struct RowScratch {
    explicit RowScratch(const RecipientPlan& plan) : recipients(plan) {}

    // Memory one takes at most on the species tree of plan: the search's
    // table of keys, its other buffers (no more than 16 words per species
    // node), the cache's answers (8 rows), the leaves' rows and the widened ones.
    static size_t bytesFor(const RecipientPlan& plan)
    {
        const size_t n = static_cast<size_t>(plan.species.size());
        const size_t keys = static_cast<size_t>(plan.tableSize) + (16 + 8) * n;
        return keys * sizeof(RecipientKey) + LeafRows::bytesFor(n) + WideRows::bytesFor(n);
    }
    // Ready for a tree on n species nodes whose rows are numbered up to rows - 1.
    void startTree(int rows, int n)
    {
        recipients.forgetRows(rows);
        leaves.reset(n);
        widened.reset(n);
    }

    RecipientCache recipients;
    LeafRows leaves;
    WideRows widened;
};
