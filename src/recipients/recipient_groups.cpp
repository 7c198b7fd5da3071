#include "recipients/recipient_groups.h"

#include "base/row_kernels.h"
#include "recipients/recipient_groups_loop.h"

GroupSearches groupSearchesInUse()
{
    switch (rowKernelInUse()) {
#if defined(__x86_64__) && defined(DTLREC_ROW_KERNELS)
    case RowKernel::Avx2: return {firstAdmittedAvx2, cheapestAdmittedAvx2};
    case RowKernel::Sse4: return {firstAdmittedSse4, cheapestAdmittedSse4};
#endif
    default: return {firstAdmittedLoop, cheapestAdmittedLoop};
    }
}

int collectReachable(const int* row, int n, int* nodes)
{
    return inKernel(DTLREC_ROW_VERSIONS(collectReachable), row, n, nodes);
}
