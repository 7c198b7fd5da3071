// Each reconciled gene tree on one line in the New Hampshire extended
// notation: the input's names and branch lengths, inner nodes' names of the
// report in the ND tag, and the tags S (species), D (duplication),
// H (transfer, with its donor and recipient) and B (the branch length).
#pragma once

#include "output/ContextWriter.h"

class NhxWriter : public ContextWriter {
public:
    using ContextWriter::ContextWriter;

    void add(const TreeReconciliation& tree, const PostOrderLayout& layout, TextOutput& out) override;

private:
    void appendNode(std::string& out, const TreeReconciliation& tree, int i, double length) const;
};
