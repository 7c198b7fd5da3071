// One gene tree's reconciliation drawn inside the species tree of the
// picture: every gene node on the branch of the species node it is mapped
// to, each lineage on a lane of its own (GeneLanes), lines that follow the
// gene tree through the species tree, a mark per event, a dashed arrow for
// each transfer and a cross for each loss.
#pragma once

#include <string>
#include <vector>

#include "output/OutputSpecies.h"
#include "reconcile/TreeReconciliation.h"
#include "output/svg/SvgLayout.h"
#include "output/svg/SvgBox.h"
#include "output/svg/SvgSegment.h"

struct GeneLanes;

// What the picture keeps of a reconciliation once its gene tree is gone.
struct SvgGeneTree {
    explicit SvgGeneTree(const TreeReconciliation& tree);

    int number;
    long long cost;
    int duplications, transfers, losses;
    std::string name;  // "family NAME" or "gene tree N", escaped for XML
    size_t nameCharacters;
    std::vector<ReconciledNode> nodes;  // post-order, as in the reconciliation
    std::vector<std::string> labels;    // by node, escaped for XML
    std::vector<size_t> labelCharacters;  // by node, of the label before it is escaped
};

// The names of the gene leaves where the layout puts them.
std::vector<GeneLeafName> geneLeafNames(const SvgGeneTree& tree, const GeneLanes& lanes);

// What the drawing covers, for the layout: every straight piece of line,
// and the box of every mark.
struct GeneDrawing {
    std::vector<SvgSegment> lines;
    std::vector<SvgBox> marks;
};

void appendGeneTree(std::string& out, GeneDrawing& drawn, const SvgGeneTree& tree, const GeneLanes& lanes,
                    const OutputSpecies& species, const SvgLayout& layout);

// The marks of the drawing, for the legend; size as in the drawing.
enum class GeneMark { Speciation, Duplication, Transfer, Loss, Leaf };
void appendGeneMark(std::string& out, GeneMark mark, double x, double y, double size);
