#include "recipients/recipient_groups.h"

#include "base/row_kernels.h"
#include "recipients/recipient_groups_loop.h"

int firstAdmitted(const RecipientGroup* groups, int end, const TransferSource& source)
{
    return inKernel(DTLREC_ROW_VERSIONS(firstAdmitted), groups, end, source);
}

RecipientKey cheapestAdmitted(const RecipientGroup* groups, int end, const TransferSource& source)
{
    return inKernel(DTLREC_ROW_VERSIONS(cheapestAdmitted), groups, end, source);
}

int collectReachable(const int* row, int n, int* nodes)
{
    return inKernel(DTLREC_ROW_VERSIONS(collectReachable), row, n, nodes);
}
