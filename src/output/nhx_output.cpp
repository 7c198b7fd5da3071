#include <charconv>
#include <utility>
#include <vector>

#include "output/ContextWriter.h"
#include "output/output_text.h"
#include "output/output_writers.h"

namespace {

// Each reconciled gene tree on one line in the New Hampshire extended
// notation: the input's names and branch lengths, inner nodes' names of the
// report in the ND tag, and the tags S (species), D (duplication),
// H (transfer, with its donor and recipient) and B (the branch length).
class NhxOutput : public ContextWriter {
public:
    using ContextWriter::ContextWriter;

    void add(const TreeReconciliation& tree, const PostOrderLayout& layout, TextOutput& out) override;

private:
    void appendNode(std::string& out, const TreeReconciliation& tree, int i, double length) const;
};

void appendLength(std::string& out, double length)
{
    char number[64];
    out.append(number, std::to_chars(number, number + sizeof number, length).ptr);
}

// Quoted, a quote doubled, only when standard Newick would read the name
// otherwise: the notation's punctuation or a blank in it.
void appendNewickName(std::string& out, const std::string& name)
{
    if (name.find_first_of(" \t\r\n()[]':;,") == std::string::npos) {
        out += name;
        return;
    }
    out += '\'';
    for (const char c : name) {
        if (c == '\'') out += '\'';
        out += c;
    }
    out += '\'';
}

// The length of the edge above each node; an optimally rooted tree's root
// edge, which its two children hold between them, is split in halves.
std::vector<double> edgeLengths(const TreeReconciliation& tree, const PostOrderLayout& layout)
{
    std::vector<double> lengths(tree.nodes.size(), 0);
    const int root = static_cast<int>(tree.nodes.size()) - 1;
    for (int i = 0; i < root; ++i) lengths[i] = tree.nodes[i].gene->branchLength;
    if (tree.optimallyRooted && tree.nodes[root].event != LeafEvent) {
        const int left = layout.child(root, 0), right = layout.child(root, 1);
        lengths[left] = lengths[right] = (lengths[left] + lengths[right]) / 2;
    }
    return lengths;
}

}  // namespace

void NhxOutput::appendNode(std::string& out, const TreeReconciliation& tree, int i, double length) const
{
    const ReconciledNode& node = tree.nodes[i];
    const bool root = i + 1 == static_cast<int>(tree.nodes.size());
    if (node.event == LeafEvent) {
        appendNewickName(out, node.gene->name());
    } else {
        out += ')';
        // The input's label: a name, or in the standard notation a support value.
        appendNewickName(out, node.gene->name().empty() ? node.gene->support : node.gene->name());
    }
    if (!root) {
        out += ':';
        appendLength(out, length);
    }
    out += "[&&NHX:";
    if (node.event != LeafEvent) {
        out += "ND=";
        appendGeneLabel(out, node.gene, appendTableText);
        out += ':';
    }
    out += "S=";
    out += context.species.names[node.species];
    out += node.event == DuplicationEvent ? ":D=Y:H=" : ":D=N:H=";
    if (node.event == TransferEvent) {
        out += "Y@";
        out += context.species.names[node.species];
        out += '@';
        out += context.species.names[node.recipient];
    } else {
        out += 'N';
    }
    out += ":B=";
    appendLength(out, length);
    out += ']';
}

void NhxOutput::add(const TreeReconciliation& tree, const PostOrderLayout& layout, TextOutput& sink)
{
    std::string& out = sink.text;
    const std::vector<double> lengths = edgeLengths(tree, layout);
    // (position, children written so far); no recursion, as trees may be deep.
    std::vector<std::pair<int, int>> pending{{static_cast<int>(tree.nodes.size()) - 1, 0}};
    while (!pending.empty()) {
        auto& [i, written] = pending.back();
        if (tree.nodes[i].event == LeafEvent || written == 2) {
            appendNode(out, tree, i, lengths[i]);
            pending.pop_back();
            continue;
        }
        out += written == 0 ? '(' : ',';
        const int child = layout.child(i, written++);
        pending.emplace_back(child, 0);
    }
    out += ";\n";
    sink.endOfRow();
}

OutputWriterPtr makeNhxOutput(const OutputContext& context, OutputTallies&)
{
    return std::make_unique<NhxOutput>(context);
}
