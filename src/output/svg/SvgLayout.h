// Where the picture puts everything. The species tree is rooted on the left:
// with branch lengths a node's x is its time from the root, drawn to scale
// with a time axis below; without, its x is by its height above the leaves,
// so that the leaves line up. Leaves take a row each in the order of the
// tree, an inner node sits halfway between its children.
//
// The leaf names line up right of the latest leaf, joined by a dotted guide
// to a leaf that ends earlier. When a gene tree is drawn, every branch has
// room below it for the lanes of its gene lineages (GeneLanes), and the
// names of the gene leaves stand below their species' name.
//
// The layout then places every text where it can be read: the leaf names,
// the transfer highways clear of them, the lines drawn inside the tree (the
// gene tree's), and then the count label of every branch with events, on its
// branch when it fits, else beside it with a leader line, else in a column
// to the right of the names; the busiest branches choose first. No text
// overlaps another, and none is crossed by a highway or a gene line; the
// picture grows to hold them all.
#pragma once

#include <string>
#include <vector>

#include "output/OutputSpecies.h"
#include "output/SpeciesCounts.h"
#include "output/svg/SvgHighway.h"
#include "output/svg/SvgSegment.h"
#include "output/svg/SvgSpace.h"
#include "output/svg/SvgText.h"
#include "output/svg/TransferPair.h"

// A gene leaf's name, drawn in the column of the species names.
struct GeneLeafName {
    int species, lane;
    std::string content;  // escaped for XML
    size_t characters;
};

class SvgLayout {
public:
    // top: where the tree starts, below the legend. lanes: the gene lanes
    // of each species branch, empty when no gene tree is drawn.
    SvgLayout(const OutputSpecies& species, const SpeciesCounts& counts, const std::vector<TransferPair>& pairs,
              double top, const std::vector<int>& lanes = {}, const std::vector<GeneLeafName>& geneLeaves = {});

    // Lines drawn inside the tree before the labels are placed, which the
    // labels keep clear of.
    void addLines(const std::vector<SvgSegment>& drawn);
    // The names of inner nodes where there is room, then every count label.
    void placeLabels();

    double branchStart(int s) const { return start[s]; }
    double branchLength(int s) const { return x[s] - start[s]; }
    // The y of lane k of the gene lineages on the branch of s.
    double laneY(int s, int k) const { return y[s] + laneGap * (k + 1); }
    // How far right of an inner node its gene speciations sit, one lane
    // after the other, so that their lines down to the children stay apart.
    double laneShift(int s) const;

    // Every text placed: names, count labels, the axis.
    std::vector<const SvgText*> texts() const;

    // By species position: the node's point, where its branch ends, and
    // where the branch begins (the parent's x; the root's stem).
    std::vector<double> x, y, start;
    int leaves = 0;
    bool dated = false;  // drawn to the scale of the branch lengths
    bool ultrametric = false;  // dated, with every leaf at one distance from the root: the axis is of time
    bool innerNames = false;  // few enough leaves to name inner nodes
    double row = 0, lineWidth = 0, laneGap = 13;
    double font = 0, labelFont = 0, innerFont = 0;
    double width = 0, height = 0;

    std::vector<SvgText> names;   // by species; content "" where none is drawn
    std::vector<SvgText> labels;  // by species; content "" on a branch without events
    std::vector<SvgText> geneNames;
    std::vector<SvgSegment> geneGuides;  // from each gene leaf to its name
    std::vector<SvgSegment> leaders;  // by species; zero length where the label sits on its branch
    std::vector<SvgSegment> guides;   // by species; from a leaf that ends early to its name, else zero length
    std::vector<SvgHighway> highways;
    // The axis of a dated tree: its line and ticks, and the texts.
    std::vector<SvgSegment> axis;
    std::vector<SvgText> axisTexts;
    // Every highway, arrowhead and gene line, as the texts keep clear of them.
    std::vector<SvgSegment> lines;

private:
    void placeRows(const std::vector<int>& order, const std::vector<int>& lanes);
    void placeLeafNames(const std::vector<GeneLeafName>& geneLeaves);
    void placeAxis();
    void placeHighways(const std::vector<TransferPair>& pairs);
    void placeInnerNames();
    void placeCountLabel(int s);

    const OutputSpecies& species;
    const SpeciesCounts& counts;
    double top = 0, treeBottom = 0, columnX = 0;
    double timeScale = 1, timeOrigin = 0;  // pixels per unit of time, x of time 0
    std::vector<char> columnSlots;  // taken rows of the label column
    std::vector<int> lanes;
    SvgSpace space;
};

// "D2 To1 Ti3 L4", the non-zero counts only.
std::string countLabel(const SpeciesCounts::Counts& c);
long long eventsOn(const SpeciesCounts::Counts& c);
// The width of a highway drawn for count transfers, most for the most frequent.
double highwayWidth(long long count, long long most);
