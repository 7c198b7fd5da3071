/*
 * Builds the headers and rows of the event and transfer tables. Rows are appended to the sink's
 * text, and endOfRow after each lets full blocks go out. The optional columns come right after the
 * tree number, sample before family, in the headers as in the rows.
 */
#include "output/event_tables.h"

#include "output/output_text.h"

const char kEventsHeader[] =
    "tree\tnode\tkind\tspecies\trecipient\tleft_leaf\tright_leaf\tlosses\toptimally_rooted\n";
const char kTransfersHeader[] =
    "tree\tnode\tdonor\trecipient\tcarried_leaf_count\tcarried_left_leaf\tcarried_right_leaf\n";

// Indexed directly by a node's event, so the order of the words must follow the values of the
// event constants.
const char* const kEventKinds[3] = {"speciation", "duplication", "transfer"};

namespace {

// Writes the leading cells, each with its tab. A sample of 0 means that the table has no sample
// column.
void appendTreeNumber(std::string& out, const TreeReconciliation& tree, bool familyColumn, int sample = 0)
{
    appendNumber(out, tree.number);
    out += '\t';
    if (sample > 0) {
        appendNumber(out, sample);
        out += '\t';
    }
    if (!familyColumn) return;
    appendTableText(out, tree.tree->family);
    out += '\t';
}

}  // namespace

// The first tab ends the tree column, so "tree, node" becomes "tree, family, node".
std::string withFamilyColumn(const char* header)
{
    std::string text = header;
    return text.insert(text.find('\t') + 1, "family\t");
}

// Takes a header that may already have the family column: "tree, family, node" becomes "tree,
// sample, family, node", the order appendTreeNumber writes. Adding the two the other way round
// would put the names over the wrong cells.
std::string withSampleColumn(const std::string& header)
{
    std::string text = header;
    return text.insert(text.find('\t') + 1, "sample\t");
}

void appendEventRows(TextOutput& sink, const TreeReconciliation& tree, const OutputSpecies& species,
                     bool familyColumn)
{
    appendEventRows(sink, tree, tree.nodes, species, familyColumn, 0);
}

void appendEventRows(TextOutput& sink, const TreeReconciliation& tree, const std::vector<ReconciledNode>& nodes,
                     const OutputSpecies& species, bool familyColumn, int sample)
{
    std::string& out = sink.text;
    // The same for all rows of a tree, with the line end included as this is the last column.
    const char* const rooted = tree.optimallyRooted ? "yes\n" : "no\n";
    for (const ReconciledNode& node : nodes) {
        appendTreeNumber(out, tree, familyColumn, sample);
        appendGeneLabel(out, node.gene, appendTableText);
        out += '\t';
        // Leaves are tested first because kEventKinds has no word for them.
        out += node.event == LeafEvent ? "leaf" : kEventKinds[node.event];
        out += '\t';
        out += species.tableNames[node.species];
        out += '\t';
        // The cell stays empty for other events, but its tabs are written, so the later columns
        // keep their places.
        if (node.event == TransferEvent) out += species.tableNames[node.recipient];
        out += '\t';
        appendTableText(out, leafName(node.gene->leftLeaf));
        out += '\t';
        appendTableText(out, leafName(node.gene->rightLeaf));
        out += '\t';
        appendNumber(out, node.losses);
        out += '\t';
        out += rooted;
        sink.endOfRow();
    }
}

void appendTransferRows(TextOutput& sink, const TreeReconciliation& tree, const PostOrderLayout& layout,
                        const OutputSpecies& species, bool familyColumn)
{
    std::string& out = sink.text;
    const int n = static_cast<int>(tree.nodes.size());
    for (int i = 0; i < n; ++i) {
        const ReconciledNode& node = tree.nodes[i];
        if (node.event != TransferEvent) continue;
        appendTreeNumber(out, tree, familyColumn);
        appendGeneLabel(out, node.gene, appendTableText);
        out += '\t';
        out += species.tableNames[node.species];
        out += '\t';
        out += species.tableNames[node.recipient];
        out += '\t';
        // A subtree of k leaves takes 2k - 1 positions of the layout.
        const int carried = layout.child(i, node.transferredChild);
        // The subtree's positions run from start(carried) to carried. From 4 to 8 these are 5
        // positions, and (8 - 4 + 2) / 2 gives 3 leaves; a single leaf gives (0 + 2) / 2 = 1.
        appendNumber(out, (carried - layout.start(carried) + 2) / 2);
        out += '\t';
        const GeneNode* carriedGene = node.gene->child(node.transferredChild);
        appendTableText(out, leafName(carriedGene->leftLeaf));
        out += '\t';
        appendTableText(out, leafName(carriedGene->rightLeaf));
        out += '\n';
        sink.endOfRow();
    }
}
