// The program's run from the command line to the exit status: the words
// read into a request, which is then checked and executed with the standard
// streams.
#pragma once

#include <csignal>

#include "reconcile/Reconciler.h"
#include "reconcile/TreeEngine.h"

// Handler of the interrupt and termination signals: a message unless the run
// is quiet, then exit status 1; once the run writes its outputs, after it has
// ended them as after a failure (see base/interrupt.h). Installed by main,
// not by the run.
void interruptFunction(int signal);

// Everything main does but the signal handler and the heap's setting; returns
// the exit status. Benchmarks and tests may run the whole program with
// engines of another kind, which is not an option of the command line.
int runProgram(int argc, char** argv, const TreeEngineKind& engines = reconcilers());
