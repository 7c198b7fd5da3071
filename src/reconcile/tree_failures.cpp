/*
 * Words and throws the errors that end a gene tree's reconciliation; a shortage of table memory
 * has its own type, TablesDoNotFit, so that a caller can catch it apart from the others.
 */
#include "reconcile/tree_failures.h"

#include <string>

#include "base/cost.h"
#include "base/Failure.h"
#include "base/memory.h"
#include "reconcile/TablesDoNotFit.h"

void tablesDoNotFit(int number, size_t needed, size_t available)
{
    // The shift drops any part of a MiB: 1.9 MiB available reads as 1.
    throw TablesDoNotFit("gene tree " + std::to_string(number) + " needs " + std::to_string(mebibytes(needed)) +
                         " MiB of memory for its cost tables, but only " + std::to_string(available >> 20) +
                         " MiB are available");
}

void costsOutOfRange(int number)
{
    fail("costs of gene tree " + std::to_string(number) + " fall below -" + std::to_string(kUnreachableCost) +
         ", out of the range of the cost tables");
}

void noReconciliation(int number)
{
    fail("gene tree " + std::to_string(number) + " has no reconciliation cheaper than " + std::to_string(kUnreachableCost));
}
