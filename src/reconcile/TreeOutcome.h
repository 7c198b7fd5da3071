#pragma once

#include <exception>
#include <optional>

#include "base/Failure.h"
#include "reconcile/TreeResult.h"

// What a worker gives back for one gene tree: its result as the consumer
// prepared it, or the failure that ends the run once the trees before it
// are out.
struct TreeOutcome {
    TreeResult result;
    std::optional<Failure> error;
    // Memory ran out where even a message could not be made.
    bool outOfMemory = false;
    // The error is that the tables did not fit beside the other trees.
    bool tablesDoNotFit = false;
    // Not started: the run was asked to stop.
    bool interrupted = false;

    // Anything else thrown: a fault of the program, rethrown where a
    // sequential run would have thrown it.
    std::exception_ptr unexpected;

    bool failed() const { return error || outOfMemory || unexpected; }
};
