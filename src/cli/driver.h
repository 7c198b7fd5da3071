// The program's run from the command line to the exit status.
#pragma once

#include "reconcile/Reconciler.h"
#include "reconcile/TreeEngine.h"

// Handler of the interrupt signal: a message unless quiet, then exit status 1.
void interruptFunction(int signal);

// Everything main does; returns the exit status. Benchmarks and tests may run
// the whole program with engines of another kind, which is not an option of
// the command line.
int runProgram(int argc, char** argv, const TreeEngineKind& engines = reconcilers());
