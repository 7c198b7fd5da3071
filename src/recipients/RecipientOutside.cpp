#include "recipients/RecipientOutside.h"

#include <algorithm>

void RecipientOutside::answerRow(const int* costRow, std::vector<RecipientKey>& answers)
{
    const int* child0 = species.child0.data();
    const int* child1 = species.child1.data();
    RecipientKey* below = subtreeBest.data();
    for (const int v : species.postorder) {
        const RecipientKey own = recipientKey(costRow[v], v);
        below[v] = child0[v] < 0 ? own : std::min({own, below[child0[v]], below[child1[v]]});
    }
    RecipientKey* outside = answers.data();
    outside[0] = noRecipient;
    for (auto v = species.postorder.rbegin(); v != species.postorder.rend(); ++v) {
        const int c0 = child0[*v], c1 = child1[*v];
        if (c0 < 0) continue;
        outside[c0] = std::min(outside[*v], below[c1]);
        outside[c1] = std::min(outside[*v], below[c0]);
    }
}
