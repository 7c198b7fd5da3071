#include "cli/driver.h"

#include <iostream>
#include <unistd.h>

#include "cli/RunRequest.h"
#include "cli/StandardDiagnostics.h"
#include "cli/execute_request.h"

namespace {

// Read by the interrupt handler, which may run at any moment.
volatile std::sig_atomic_t interruptQuiet = 1;

}  // namespace

void interruptFunction(int)
{
    if (!interruptQuiet) {
        static const char message[] = "\nUser interrupt... stop immediately, bye!\n";
        [[maybe_unused]] ssize_t written = write(STDOUT_FILENO, message, sizeof message - 1);
    }
    _exit(1);
}

int runProgram(int argc, char** argv, const TreeEngineKind& engines)
{
    StandardDiagnostics diagnostics(std::cout);
    RunStreams streams{std::cin, std::cout, diagnostics};
    return runReportingFailures(streams, [&] {
        const RunRequest request = readRequest(argc, argv);
        interruptQuiet = request.settings.quiet;
        return executeRequest(request, streams, engines);
    });
}
