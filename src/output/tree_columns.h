// The first columns of a row of the per-family tables: the tree's number
// and, in a families run, its family.
#pragma once

#include <string>

#include "output/output_text.h"
#include "reconcile/TreeReconciliation.h"

inline void appendTreeColumns(std::string& out, const TreeReconciliation& tree, bool familyColumn)
{
    appendNumber(out, tree.number);
    out += '\t';
    if (!familyColumn) return;
    appendTableText(out, tree.tree->family);
    out += '\t';
}

// "tree\t", and "family\t" after it in a families run.
inline const char* treeColumnsHeader(bool familyColumn) { return familyColumn ? "tree\tfamily\t" : "tree\t"; }
