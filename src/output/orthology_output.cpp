#include <cstdio>

#include "output/ContextWriter.h"
#include "output/orthology.h"
#include "output/output_text.h"
#include "output/output_writers.h"
#include "output/tree_columns.h"

namespace {

// The relation of every pair of genes of each family, with the share of the
// optimal reconciliations that hold it. Its rows grow with the square of a
// family's size; they are written out in blocks as they are made.
class OrthologyOutput : public ContextWriter {
public:
    using ContextWriter::ContextWriter;

    void start(TextOutput& out) override;
    void add(const TreeReconciliation& tree, const PostOrderLayout& layout, TextOutput& out) override;
};

}  // namespace

void OrthologyOutput::start(TextOutput& out)
{
    out.text += treeColumnsHeader(context.familiesRun);
    out.text += "gene_a\tgene_b\trelation\tlca_node\tlca_species\tsupport\n";
}

void OrthologyOutput::add(const TreeReconciliation& tree, const PostOrderLayout& layout, TextOutput& sink)
{
    const std::vector<double> shares = eventKindShares(tree);
    // The part of a row that only its last common ancestor decides, made once per node.
    std::string ancestor;
    int ancestorOf = -1;
    forEachGenePair(tree, layout, [&](int a, int b, int lca) {
        if (lca != ancestorOf) {
            const ReconciledNode& node = tree.nodes[lca];
            ancestor = '\t';
            ancestor += relationOf(node.event);
            ancestor += '\t';
            appendGeneLabel(ancestor, node.gene, appendTableText);
            ancestor += '\t';
            ancestor += context.species.tableNames[node.species];
            char share[32];
            std::snprintf(share, sizeof share, "\t%.6g\n", shares[lca]);
            ancestor += share;
            ancestorOf = lca;
        }
        std::string& out = sink.text;
        appendTreeColumns(out, tree, context.familiesRun);
        appendTableText(out, leafName(tree.nodes[a].gene));
        out += '\t';
        appendTableText(out, leafName(tree.nodes[b].gene));
        out += ancestor;
        sink.endOfRow();
    });
}

OutputWriterPtr makeOrthologyOutput(const OutputContext& context, OutputTallies&)
{
    return std::make_unique<OrthologyOutput>(context);
}
