// The tests that run parts of the program in their own process see its
// warnings where the command line writes them: on the error stream.
#include <iostream>

#include "cli/StandardDiagnostics.h"

namespace {

StandardDiagnostics diagnostics(std::cout);
const bool installed = (setDiagnostics(&diagnostics), true);

}  // namespace
