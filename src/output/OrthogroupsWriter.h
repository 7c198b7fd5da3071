// The hierarchical orthogroups of each family, one row per group.
#pragma once

#include "output/OutputWriter.h"

class OrthogroupsWriter : public OutputWriter {
public:
    explicit OrthogroupsWriter(const OutputContext& context) : context(context) {}

    void start(TextOutput& out) override;
    void add(const TreeReconciliation& tree, const PostOrderLayout& layout, TextOutput& out) override;

private:
    OutputContext context;
};
