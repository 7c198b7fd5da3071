/*
 * Writes a row for each gene pair that forEachGenePair passes to the callback. The two names
 * change from row to row, while the rest depends on the common ancestor alone and is kept as ready
 * text between calls.
 */
#include "output/OrthologyWriter.h"

#include <cstdio>

#include "output/orthology.h"
#include "output/output_text.h"
#include "output/output_writers.h"
#include "output/tree_columns.h"

void OrthologyWriter::start(TextOutput& out)
{
    out.text += treeColumnsHeader(context.familiesRun);
    out.text += "gene_a\tgene_b\trelation\tlca_node\tlca_species\tsupport\n";
}

void OrthologyWriter::add(const TreeReconciliation& tree, const PostOrderLayout& layout, TextOutput& sink)
{
    const std::vector<double> shares = eventKindShares(tree);
    // The part of a row that only its last common ancestor decides, made once per node.
    std::string ancestor;
    // No node has index -1, so the first pair always builds the text.
    int ancestorOf = -1;
    forEachGenePair(tree, layout, [&](int a, int b, int lca) {
        // Only the latest ancestor is remembered. Pairs that return to an earlier one are still
        // right, as the text is built again.
        if (lca != ancestorOf) {
            const ReconciledNode& node = tree.nodes[lca];
            ancestor = '\t';
            ancestor += relationOf(node.event);
            ancestor += '\t';
            appendGeneLabel(ancestor, node.gene, appendTableText);
            ancestor += '\t';
            ancestor += context.species.tableNames[node.species];
            char share[32];
            // Six significant digits, so 2/3 becomes 0.666667; the line end here closes the row.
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
    return std::make_unique<OrthologyWriter>(context);
}
