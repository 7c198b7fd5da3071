/*
 * Binds searches to an instruction-set version: list searches as pointers for the caller to keep,
 * collectReachable at each call.
 */
#include "recipients/recipient_groups.h"

#include "base/row_kernels.h"
#include "recipients/recipient_groups_loop.h"

GroupSearches groupSearchesInUse()
{
    return {versionInUse(DTLREC_ROW_VERSIONS(firstAdmitted)), versionInUse(DTLREC_ROW_VERSIONS(cheapestAdmitted))};
}

int collectReachable(const int* row, int n, int* nodes)
{
    return inKernel(DTLREC_ROW_VERSIONS(collectReachable), row, n, nodes);
}
