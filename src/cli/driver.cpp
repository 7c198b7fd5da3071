/*
 * Carries a run from the command line to its exit status and settles how a signal ends it. The
 * handler either leaves a request through requestStop or ends the process itself. A request left
 * that way comes back from executeRequest as Interrupted and gives status 1.
 */
#include "cli/driver.h"

#include <iostream>
#include <unistd.h>

#include "base/interrupt.h"
#include "cli/RunRequest.h"
#include "cli/StandardDiagnostics.h"
#include "cli/execute_request.h"

namespace {

// Read by the interrupt handler, which may run at any moment.
volatile std::sig_atomic_t interruptQuiet = 1;

const char interruptMessage[] = "\nUser interrupt... stop immediately, bye!\n";

}  // namespace

void interruptFunction(int)
{
    if (requestStop()) return;  // the run stops after the tree it is at
    if (!interruptQuiet) {
        // write and _exit may be called in a signal handler, unlike stream output and exit. The
        // size leaves out the closing NUL.
        [[maybe_unused]] ssize_t written = write(STDOUT_FILENO, interruptMessage, sizeof interruptMessage - 1);
    }
    _exit(1);
}

int runProgram(int argc, char** argv, const TreeEngineKind& engines)
{
    StandardDiagnostics diagnostics(std::cout);
    RunStreams streams{std::cin, std::cout, diagnostics};
    return runReportingFailures(streams, [&] {
        const RunRequest request = readRequest(argc, argv);
        // Until the options are read, the handler prints nothing.
        interruptQuiet = request.settings.quiet;
        try {
            return executeRequest(request, streams, engines);
        } catch (const Interrupted&) {
            if (!request.settings.quiet) streams.out << interruptMessage << std::flush;
            return 1;
        }
    });
}
