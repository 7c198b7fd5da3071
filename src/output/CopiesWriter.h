// The gene copies of each family at the lower end of every species branch,
// as one matrix: a row per family, a column per species node.
#pragma once

#include "output/ContextWriter.h"

class CopiesWriter : public ContextWriter {
public:
    using ContextWriter::ContextWriter;

    void start(TextOutput& out) override;
    void add(const TreeReconciliation& tree, const PostOrderLayout& layout, TextOutput& out) override;
};
