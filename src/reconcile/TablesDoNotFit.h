// The failure of a gene tree whose cost tables do not fit in memory. A tree
// that meets it beside others is tried again alone before the run ends.
#pragma once

#include "base/Failure.h"

class TablesDoNotFit : public Failure {
public:
    using Failure::Failure;
};
