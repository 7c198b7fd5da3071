// One gene tree's reconciliation drawn inside the species tree of the
// picture: every gene node on the branch of the species node it is mapped
// to, lines that follow the gene tree through the species tree, a mark per
// event, a dashed arrow for each transfer and a cross for each loss.
#pragma once

#include <string>
#include <vector>

#include "output/OutputSpecies.h"
#include "reconcile/TreeReconciliation.h"
#include "output/svg/SvgLayout.h"
#include "output/svg/SvgSegment.h"

// What the picture keeps of a reconciliation once its gene tree is gone.
struct SvgGeneTree {
    explicit SvgGeneTree(const TreeReconciliation& tree);

    int number;
    int duplications, transfers, losses;
    std::vector<ReconciledNode> nodes;  // post-order, as in the reconciliation
    std::vector<std::string> labels;    // by node, escaped for XML
};

// Adds every piece of line and every mark drawn to lines, for the layout.
void appendGeneTree(std::string& out, std::vector<SvgSegment>& lines, const SvgGeneTree& tree,
                    const OutputSpecies& species, const SvgLayout& layout);

// The marks of the drawing, for the legend; size as in the drawing.
enum class GeneMark { Speciation, Duplication, Transfer, Loss, Leaf };
void appendGeneMark(std::string& out, GeneMark mark, double x, double y, double size);
