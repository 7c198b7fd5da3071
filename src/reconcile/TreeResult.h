#pragma once

#include <string>

#include "reconcile/TreeReconciliation.h"

// One gene tree's reconciliation with the text its consumer prepared for it.
struct TreeResult {
    TreeReconciliation reconciliation;
    std::string preparedText;
};
