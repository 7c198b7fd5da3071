/*
 * Appends table rows for one reconciled tree: a row for every node, or a row for every transfer
 * with the leaves it carried. Both walk tree.nodes in stored order and write cells in the order of
 * the header constants, so a column changed in one place must be changed in the other.
 */
#include "output/EventTables.h"

#include "output/OutputText.h"

const char kEventsHeader[] =
    "tree\tnode\tkind\tspecies\trecipient\tleft_leaf\tright_leaf\tlosses\toptimally_rooted\n";
const char kTransfersHeader[] = "tree\tnode\tdonor\trecipient\tcarried_leaves\n";

namespace {

// Indexed by the event's value, so the order must match the enum. Leaves have no entry and are
// told apart before the lookup.
const char* const kKinds[] = {"speciation", "duplication", "transfer"};

void appendTreeNumber(std::string& out, const TreeReconciliation& tree)
{
    appendNumber(out, tree.number);
    out += '\t';
}

}  // namespace

void appendEventRows(std::string& out, const TreeReconciliation& tree, const OutputSpecies& species)
{
    // Holds the line end as well, so appending it closes the row.
    const char* const rooted = tree.optimallyRooted ? "yes\n" : "no\n";
    for (const ReconciledNode& node : tree.nodes) {
        appendTreeNumber(out, tree);
        appendGeneLabel(out, node.gene, appendTableText);
        out += '\t';
        out += node.event == LeafEvent ? "leaf" : kKinds[node.event];
        out += '\t';
        out += species.tableNames[node.species];
        out += '\t';
        // Other events leave the cell empty, but the tab after it is still written to keep the
        // columns aligned.
        if (node.event == TransferEvent) out += species.tableNames[node.recipient];
        out += '\t';
        appendTableText(out, leafName(node.gene->leftLeaf));
        out += '\t';
        appendTableText(out, leafName(node.gene->rightLeaf));
        out += '\t';
        appendNumber(out, node.losses);
        out += '\t';
        out += rooted;
    }
}

void appendTransferRows(std::string& out, const TreeReconciliation& tree, const PostOrderLayout& layout,
                        const OutputSpecies& species)
{
    const int n = static_cast<int>(tree.nodes.size());
    for (int i = 0; i < n; ++i) {
        const ReconciledNode& node = tree.nodes[i];
        if (node.event != TransferEvent) continue;
        appendTreeNumber(out, tree);
        appendGeneLabel(out, node.gene, appendTableText);
        out += '\t';
        out += species.tableNames[node.species];
        out += '\t';
        out += species.tableNames[node.recipient];
        out += '\t';
        // The leaves of a subtree are its leaf positions, left to right.
        const int carried = layout.child(i, node.transferredChild);
        bool first = true;
        // In post-order a subtree fills one run of positions ending at its root. With three leaves
        // at 4 to 8, the run may hold leaves at 4, 5 and 7 and inner nodes at 6 and 8, which are
        // skipped.
        for (int k = layout.start(carried); k <= carried; ++k) {
            if (tree.nodes[k].event != LeafEvent) continue;
            if (!first) out += ',';
            first = false;
            appendTableListItem(out, leafName(tree.nodes[k].gene));
        }
        out += '\n';
    }
}
