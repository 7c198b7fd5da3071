// Compiled against the include folder of the reconcile layer: its own
// headers and those below are found, the output layer's above it is not.
#include "reconcile/Run.h"
#include "output/ReportWriter.h"
