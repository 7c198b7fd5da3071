#pragma once

#include <optional>

#include "base/fail.h"
#include "reconcile/TreeResult.h"

// What a worker gives back for one gene tree: its result as the consumer
// prepared it, or the failure that ends the run once the trees before it
// are out.
struct TreeOutcome {
    TreeResult result;
    std::optional<Failure> error;
};
