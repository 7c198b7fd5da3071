// A checked request run to its end: the outputs opened, the settings lines,
// the trees read and reconciled (all, a shard's, or a merge's), the outputs
// finished and the run record written.
#pragma once

#include <functional>
#include <istream>
#include <ostream>

#include "base/Diagnostics.h"
#include "cli/RunRequest.h"
#include "reconcile/Reconciler.h"
#include "reconcile/TreeEngine.h"

// The streams of a run: the trees when no input file is named, standard
// output (process lines, the report unless it has a file, the version and
// usage texts), and the warnings and error line.
struct RunStreams {
    std::istream& in;
    std::ostream& out;
    Diagnostics& diagnostics;
};

// Checks the request's files, then runs it; the exit status. Throws a
// Failure for what ends the run (see runReportingFailures).
// engines reconcile the trees.
int executeRequest(const RunRequest& request, RunStreams& streams, const TreeEngineKind& engines = reconcilers());

// Runs body with streams' diagnostics set; a failure it throws becomes the
// run's one error line and exit status 1.
int runReportingFailures(RunStreams& streams, const std::function<int()>& body);
