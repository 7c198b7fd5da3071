#include "reconcile/ExplorationMemory.h"

#include <string>

#include "base/memory.h"
#include "reconcile/TablesDoNotFit.h"

ExplorationMemory::ExplorationMemory(int treeNumber) : treeNumber(treeNumber), nextCheck(smallTableBytes) {}

void ExplorationMemory::check()
{
    if (!budget) {
        // What is left then, with a margin for the allocator's own pieces.
        const size_t available = availableMemoryBytes();
        availableAtStart = available;
        budget = held + available / 4 * 3;
    }
    if (held > *budget)
        throw TablesDoNotFit("gene tree " + std::to_string(treeNumber) + " needs more than " +
                             std::to_string(mebibytes(held)) +
                             " MiB of memory to explore its optimal reconciliations, but only " +
                             std::to_string(availableAtStart >> 20) + " MiB were available");
    // Checked again after each further sixteenth of the budget.
    nextCheck = held + *budget / 16;
}
