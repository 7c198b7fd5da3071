/*
 * Writes a recPhyloXML document in three parts, to be called in this order: appendStart for the
 * opening and the species tree, appendTree for each gene tree, appendEnd for the closing tag. Both
 * kinds of tree are walked with one shared stack of actions: a popped action writes its text and
 * pushes what must follow it, last item first. A gene node reached through losses opens one extra
 * clade per step of its loss chain, so it can leave several closing tags on the stack.
 */
#include "output/RecPhyloXmlWriter.h"

#include <charconv>

#include "output/output_text.h"

namespace {

// Indentation stops growing at this level, so that a deep tree (a long
// caterpillar) keeps a file size proportional to its number of nodes.
constexpr int kDeepestIndent = 32;

void indent(std::string& out, int level)
{
    out.append(2 * static_cast<size_t>(level < kDeepestIndent ? level : kDeepestIndent), ' ');
}

// An event element; the species name is escaped already.
void appendLocated(std::string& out, const char* event, const std::string& xmlName)
{
    out += '<';
    out += event;
    out += " speciesLocation=\"";
    out += xmlName;
    out += "\"/>";
}

void appendLossClade(std::string& out, int level, const std::string& xmlName)
{
    indent(out, level);
    out += "<clade><name>loss</name><eventsRec>";
    appendLocated(out, "loss", xmlName);
    out += "</eventsRec></clade>\n";
}

// Indexed by a node's event, so the order must match the event values; leaves return before the
// lookup and need no entry.
const char* const kEventElements[] = {"speciation", "duplication", "branchingOut"};

}  // namespace

void RecPhyloXmlWriter::appendStart(std::string& out)
{
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<recPhylo>\n  <spTree>\n    <phylogeny rooted=\"true\">\n";
    stack.assign(1, {Action::SpeciesClade, species.root, 3, -1, -1});
    while (!stack.empty()) {
        const Action action = stack.back();
        stack.pop_back();
        indent(out, action.level);
        if (action.kind == Action::Close) {
            out += "</clade>\n";
            continue;
        }
        const int s = action.at;
        out += "<clade><name>";
        out += species.xmlNames[s];
        out += "</name>";
        if (familiesRun && species.hasBranchLengths && s != species.root) {
            char number[64];
            // to_chars gives the shortest text that reads back as the same double and ignores the
            // locale, so the decimal sign stays a point.
            const auto written = std::to_chars(number, number + sizeof number, species.branchLength[s]);
            out += "<branch_length>";
            out.append(number, written.ptr);
            out += "</branch_length>";
        }
        if (species.isLeaf(s)) {
            out += "</clade>\n";
            continue;
        }
        out += '\n';
        // Pushed in reverse: child 0 is popped first, then child 1 if there is one, then the
        // closing tag.
        stack.push_back({Action::Close, -1, action.level, -1, -1});
        if (species.child1[s] >= 0) stack.push_back({Action::SpeciesClade, species.child1[s], action.level + 1, -1, -1});
        stack.push_back({Action::SpeciesClade, species.child0[s], action.level + 1, -1, -1});
    }
    out += "    </phylogeny>\n  </spTree>\n";
}

void RecPhyloXmlWriter::appendTree(TextOutput& sink, const TreeReconciliation& tree, const PostOrderLayout& layout)
{
    std::string& out = sink.text;
    out += "  <recGeneTree>\n    <phylogeny rooted=\"true\">\n";
    if (familiesRun) {
        out += "      <name>";
        appendXmlText(out, tree.tree->family);
        out += "</name>\n";
    }
    // In post-order the root is the last node. Its entry of -1 means that no loss chain leads to
    // it.
    stack.assign(1, {Action::GeneClade, static_cast<int>(tree.nodes.size()) - 1, 3, -1, -1});
    while (!stack.empty()) {
        const Action action = stack.back();
        stack.pop_back();
        switch (action.kind) {
        case Action::GeneClade: writeGeneClade(out, tree, layout, action); break;
        case Action::LossClade: appendLossClade(out, action.level, species.xmlNames[action.at]); break;
        case Action::Close:
            indent(out, action.level);
            out += "</clade>\n";
            break;
        case Action::SpeciesClade: break;
        }
        // Each action handled here ends its text with a newline, so the sink is told of a row's
        // end only between complete lines.
        sink.endOfRow();
    }
    out += "    </phylogeny>\n  </recGeneTree>\n";
}

void RecPhyloXmlWriter::appendEnd(std::string& out) { out += "</recPhylo>\n"; }

void RecPhyloXmlWriter::writeGeneClade(std::string& out, const TreeReconciliation& tree,
                                       const PostOrderLayout& layout, const Action& action)
{
    const ReconciledNode& node = tree.nodes[action.at];
    // steps is reused from node to node, so it must be cleared at the root, or the chain of an
    // earlier node would be written again.
    if (action.entry >= 0) lossChain(species, action.entry, node.species, steps);
    else steps.clear();

    // The way down from the entry: each step a clade of its own, holding the
    // loss clade and the clade that goes on, in the species tree's child order.
    int level = action.level;
    for (const LossStep& step : steps) {
        const std::string& name = species.xmlNames[step.species];
        indent(out, level);
        out += "<clade><name>";
        out += name;
        out += "-path</name><eventsRec>";
        appendLocated(out, "speciation", name);
        out += "</eventsRec>\n";
        // When the way goes on through child 1, the lost child 0 comes first and is written at
        // once. When it goes through child 0, the loss must wait until the whole clade on the way
        // is done: it is pushed above this step's closing tag, so it is popped after the gene
        // clade below and just before that tag.
        if (step.pathChild == 1) appendLossClade(out, level + 1, species.xmlNames[step.lost]);
        stack.push_back({Action::Close, -1, level, -1, -1});
        if (step.pathChild == 0) stack.push_back({Action::LossClade, step.lost, level + 1, -1, -1});
        ++level;
    }

    indent(out, level);
    label.clear();
    // Escaped while it is appended, since the label serves both as element text and as the
    // geneName attribute.
    appendGeneLabel(label, node.gene, appendXmlText);
    out += "<clade><name>";
    out += label;
    out += "</name><eventsRec>";
    if (action.transferBack >= 0) {
        out += "<transferBack destinationSpecies=\"";
        out += species.xmlNames[action.transferBack];
        out += "\"/>";
    }
    const std::string& at = species.xmlNames[node.species];
    if (node.event == LeafEvent) {
        out += "<leaf speciesLocation=\"";
        out += at;
        out += "\" geneName=\"";
        out += label;
        out += "\"/></eventsRec></clade>\n";
        return;
    }
    appendLocated(out, kEventElements[node.event], at);
    out += "</eventsRec>\n";
    stack.push_back({Action::Close, -1, level, -1, -1});
    for (int side = 1; side >= 0; --side) {
        // Only the transferred child of a transfer gets the recipient, which its own clade later
        // writes as transferBack. Side 1 is pushed first so that child 0 is written first.
        const int transferBack = node.event == TransferEvent && side == node.transferredChild ? node.recipient : -1;
        stack.push_back({Action::GeneClade, layout.child(action.at, side), level + 1, childEntry(species, node, side),
                         transferBack});
    }
}
