// The relation of every pair of genes of each family, with the share of the
// optimal reconciliations that hold it. Its rows grow with the square of a
// family's size; they are written out in blocks as they are made.
#pragma once

#include "output/ContextWriter.h"

class OrthologyWriter : public ContextWriter {
public:
    using ContextWriter::ContextWriter;

    void start(TextOutput& out) override;
    void add(const TreeReconciliation& tree, const PostOrderLayout& layout, TextOutput& out) override;
};
