// Compiled with -mavx2; called only where the processor runs it.
#include "recipients/recipient_groups_loop.h"

int firstAdmittedAvx2(const RecipientGroup* groups, int end, const TransferSource& source)
{
    return firstAdmittedLoop(groups, end, source);
}

RecipientKey cheapestAdmittedAvx2(const RecipientGroup* groups, int end, const TransferSource& source)
{
    return cheapestAdmittedLoop(groups, end, source);
}

int collectReachableAvx2(const int* row, int n, int* nodes) { return collectReachableLoop(row, n, nodes); }
