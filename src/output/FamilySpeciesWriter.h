// The history of each family on each species branch, one row per family and
// branch; a branch where nothing of the family happens has no row.
#pragma once

#include "output/ContextWriter.h"

class FamilySpeciesWriter : public ContextWriter {
public:
    using ContextWriter::ContextWriter;

    void start(TextOutput& out) override;
    void add(const TreeReconciliation& tree, const PostOrderLayout& layout, TextOutput& out) override;
};
