// The memory the exploration of a tree's optimal reconciliations holds, as it
// grows: where every cell is optimal (transfers and losses free) it grows
// with gene nodes times species nodes squared, far beyond the cost tables. A
// small exploration is not checked; once it passes smallTableBytes it is held
// against the memory available then, and a tree that would not fit fails as
// tables that do not fit do (tried again alone, skipped under --keep-going).
#pragma once

#include <cstddef>
#include <optional>

class ExplorationMemory {
public:
    explicit ExplorationMemory(int treeNumber);

    // Counts bytes more; throws TablesDoNotFit when they do not fit.
    void add(size_t bytes)
    {
        held += bytes;
        if (held >= nextCheck) check();
    }

private:
    void check();

    const int treeNumber;
    size_t held = 0;
    size_t nextCheck;
    std::optional<size_t> budget;  // set at the first check
    size_t availableAtStart = 0;
};
