// recPhyloXML text of a run: the species tree once, then one recGeneTree per
// reconciled gene tree with its losses made explicit (see loss_chains.h).
#pragma once

#include <string>
#include <vector>

#include "output/loss_chains.h"
#include "output/OutputSpecies.h"
#include "output/PostOrderLayout.h"
#include "output/TextOutput.h"
#include "reconcile/TreeReconciliation.h"

class RecPhyloXmlWriter {
public:
    // In a families run the species clades carry their branch lengths, when
    // the input gives any, and each gene tree's phylogeny its family's name.
    explicit RecPhyloXmlWriter(const OutputSpecies& species, bool familiesRun = false)
        : species(species), familiesRun(familiesRun)
    {
    }

    // The XML declaration, the opening of the document and the species tree.
    void appendStart(std::string& out);
    // layout is that of tree.
    void appendTree(TextOutput& out, const TreeReconciliation& tree, const PostOrderLayout& layout);
    static void appendEnd(std::string& out);

private:
    // The walks are iterative, since the input decides how deep a tree is;
    // a clade's closing tag (and a loss clade that follows the way down)
    // waits on the stack until the clades inside it are written.
    struct Action {
        enum Kind { GeneClade, LossClade, SpeciesClade, Close } kind;
        int at;            // GeneClade: position in the nodes; LossClade, SpeciesClade: species
        int level;         // nesting level, for the indentation
        int entry;         // GeneClade: where the parent's event leaves it; -1 at the root
        int transferBack;  // GeneClade: the recipient when it is the transferred child, else -1
    };

    void writeGeneClade(std::string& out, const TreeReconciliation& tree, const PostOrderLayout& layout,
                        const Action& action);

    const OutputSpecies& species;
    const bool familiesRun;
    std::vector<LossStep> steps;
    std::vector<Action> stack;
    std::string label;  // of the gene clade being written, escaped
};
