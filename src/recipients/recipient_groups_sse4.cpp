// Compiled with -msse4.2; called only where the processor runs it.
#include "recipients/recipient_groups_loop.h"

int firstAdmittedSse4(const RecipientGroup* groups, int end, const TransferSource& source)
{
    return firstAdmittedLoop(groups, end, source);
}

RecipientKey cheapestAdmittedSse4(const RecipientGroup* groups, int end, const TransferSource& source)
{
    return cheapestAdmittedLoop(groups, end, source);
}

int collectReachableSse4(const int* row, int n, int* nodes) { return collectReachableLoop(row, n, nodes); }
