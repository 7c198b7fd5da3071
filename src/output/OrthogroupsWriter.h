// The hierarchical orthogroups of each family, one row per group.
#pragma once

#include "output/ContextWriter.h"

class OrthogroupsWriter : public ContextWriter {
public:
    using ContextWriter::ContextWriter;

    void start(TextOutput& out) override;
    void add(const TreeReconciliation& tree, const PostOrderLayout& layout, TextOutput& out) override;
};
