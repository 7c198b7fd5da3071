#include "output/svg/SvgGeneTree.h"

#include <algorithm>
#include <cmath>

#include "output/loss_chains.h"
#include "output/output_text.h"
#include "output/PostOrderLayout.h"
#include "output/svg/GeneLanes.h"
#include "output/svg/svg_geometry.h"
#include "output/svg/svg_text.h"

namespace {

const char kLineColour[] = "#1b7f3b";

struct Point {
    double x, y;
};

bool onBranch(EventKind event) { return event == DuplicationEvent || event == TransferEvent; }

// The size of the marks of the duplications and transfers of each branch,
// smaller where many share a short branch.
constexpr double kMark = 3.5;

// Where a duplication or a transfer sits on its branch: spread, ancestors
// first, over the part of the branch left of its lanes' ends.
double slotX(const SvgLayout& layout, int s, int slot, int slots)
{
    const double length = layout.branchLength(s);
    const double from = layout.branchStart(s) + length * 0.3;
    const double to = std::max(from, layout.x[s] - std::max(length * 0.1, 2 * kMark + 1));
    // Branches of one column of an undated tree begin and end at one x:
    // each is shifted by a part of a slot of its own, so that their nodes'
    // lines down to their children do not fall on one x.
    const double shift = std::fmod(0.618034 * s, 1.0) * 0.5;
    return from + (to - from) * (slot + 1 + shift - 0.25) / (slots + 1);
}

double branchMark(const SvgLayout& layout, int s, int slots)
{
    const double length = layout.branchLength(s);
    const double spacing = slots == 0 ? length : length * 0.6 / (slots + 1);
    return std::min(kMark, spacing / 2.2);
}

// The end of a lineage at its species node, on lane k: a speciation, or a
// pass on a loss chain, right of the node by its lane; a leaf at the node.
Point laneEnd(const SvgLayout& layout, int s, int k)
{
    return {layout.x[s] + layout.laneShift(s) * (k + 1), layout.laneY(s, k)};
}

std::vector<Point> placeNodes(const SvgGeneTree& tree, const GeneLanes& lanes, const SvgLayout& layout)
{
    std::vector<Point> points(tree.nodes.size());
    for (size_t i = 0; i < tree.nodes.size(); ++i) {
        const int s = tree.nodes[i].species;
        const int lane = lanes.nodeLane[i];
        if (onBranch(tree.nodes[i].event))
            points[i] = {slotX(layout, s, lanes.slot[i], lanes.slotsPerSpecies[s]), layout.laneY(s, lane)};
        else
            points[i] = laneEnd(layout, s, lane);
    }
    return points;
}

void appendPoint(std::string& out, char command, Point p)
{
    out += command;
    appendFixed(out, p.x);
    out += ' ';
    appendFixed(out, p.y);
}

void appendLine(std::string& out, const std::string& d, const char* extra)
{
    out += "<path";
    appendAttribute(out, "d", d);
    out += extra;
    out += "/>\n";
}

// Path data drawn piece by piece, each straight piece kept for the layout.
struct Pen {
    std::vector<SvgSegment>& lines;
    double halfWidth;
    std::string d;
    Point at{0, 0};

    void move(Point p)
    {
        appendPoint(d, 'M', p);
        at = p;
    }
    void line(Point p)
    {
        appendPoint(d, 'L', p);
        lines.push_back({at.x, at.y, p.x, p.y, halfWidth});
        at = p;
    }
    // The rectangular way to b, as the species tree's branches go: down or
    // up at the current x, then along to b.
    void elbow(Point b)
    {
        d += 'V';
        appendFixed(d, b.y);
        d += 'H';
        appendFixed(d, b.x);
        lines.push_back({at.x, at.y, at.x, b.y, halfWidth});
        lines.push_back({at.x, b.y, b.x, b.y, halfWidth});
        at = b;
    }
    void draw(std::string& out, const char* extra)
    {
        appendLine(out, d, extra);
        d.clear();
    }
};

}  // namespace

SvgGeneTree::SvgGeneTree(const TreeReconciliation& tree)
    : number(tree.number),
      cost(tree.cost),
      duplications(tree.duplications),
      transfers(tree.transfers),
      losses(tree.losses),
      nodes(tree.nodes)
{
    const std::string title =
        tree.tree->family.empty() ? "gene tree " + std::to_string(number) : "family " + tree.tree->family;
    appendXmlText(name, title);
    nameCharacters = characterCount(title);
    labels.resize(nodes.size());
    labelCharacters.resize(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        appendGeneLabel(labels[i], nodes[i].gene, appendXmlText);
        std::string raw;
        appendGeneLabel(raw, nodes[i].gene, [](std::string& out, const std::string& text) { out += text; });
        labelCharacters[i] = characterCount(raw);
    }
    for (ReconciledNode& node : nodes) node.gene = nullptr;  // the tree does not outlive the run
}

std::vector<GeneLeafName> geneLeafNames(const SvgGeneTree& tree, const GeneLanes& lanes)
{
    std::vector<GeneLeafName> names;
    for (size_t i = 0; i < tree.nodes.size(); ++i)
        if (tree.nodes[i].event == LeafEvent)
            names.push_back({tree.nodes[i].species, lanes.nodeLane[i], tree.labels[i], tree.labelCharacters[i]});
    return names;
}

void appendGeneMark(std::string& out, GeneMark mark, double x, double y, double size)
{
    const Point p{x, y};
    std::string d;
    switch (mark) {
    case GeneMark::Speciation:
    case GeneMark::Leaf:
        out += "<circle";
        appendAttribute(out, "cx", x);
        appendAttribute(out, "cy", y);
        appendAttribute(out, "r", mark == GeneMark::Leaf ? size * 0.6 : size);
        out += mark == GeneMark::Leaf ? " fill=\"#1b7f3b\"/>\n" : " fill=\"white\" stroke=\"#1b7f3b\"/>\n";
        return;
    case GeneMark::Duplication:
        out += "<rect";
        appendAttribute(out, "x", x - size);
        appendAttribute(out, "y", y - size);
        appendAttribute(out, "width", 2 * size);
        appendAttribute(out, "height", 2 * size);
        out += " fill=\"#f08c00\" stroke=\"#7a4700\"/>\n";
        return;
    case GeneMark::Transfer:
        out += "<circle";
        appendAttribute(out, "cx", x);
        appendAttribute(out, "cy", y);
        appendAttribute(out, "r", size);
        out += " fill=\"#1f5fbf\"/>\n";
        return;
    case GeneMark::Loss:
        appendPoint(d, 'M', {p.x - size, p.y - size});
        appendPoint(d, 'L', {p.x + size, p.y + size});
        appendPoint(d, 'M', {p.x - size, p.y + size});
        appendPoint(d, 'L', {p.x + size, p.y - size});
        appendLine(out, d, " stroke=\"#d01010\" stroke-width=\"1.5\"");
        return;
    }
}

namespace {

void appendGeneTitle(std::string& out, const SvgGeneTree& tree, double width)
{
    out += "<g class=\"gene-tree\"";
    appendCount(out, "data-tree", tree.number);
    out += " fill=\"none\" stroke=\"";
    out += kLineColour;
    out += "\"";
    appendAttribute(out, "stroke-width", width);
    out += "><title>";
    out += tree.name;
    out += ": duplications ";
    appendNumber(out, tree.duplications);
    out += ", transfers ";
    appendNumber(out, tree.transfers);
    out += ", losses ";
    appendNumber(out, tree.losses);
    out += "</title>\n";
}

void appendMarkGroup(std::string& out, GeneDrawing& drawn, const std::string& title, GeneMark kind, Point at,
                     double size)
{
    out += "<g><title>";
    out += title;
    out += "</title>\n";
    appendGeneMark(out, kind, at.x, at.y, size);
    drawn.lines.push_back({at.x - size, at.y, at.x + size, at.y, size});
    drawn.marks.push_back({at.x - size, at.y - size, at.x + size, at.y + size});
    out += "</g>\n";
}

}  // namespace

void appendGeneTree(std::string& out, GeneDrawing& drawn, const SvgGeneTree& tree, const GeneLanes& lanes,
                    const OutputSpecies& species, const SvgLayout& layout)
{
    PostOrderLayout order;
    order.assign(tree.nodes);
    const std::vector<Point> points = placeNodes(tree, lanes, layout);
    const double width = std::max(1.0, layout.lineWidth * 0.6);
    std::vector<SvgSegment>& lines = drawn.lines;
    appendGeneTitle(out, tree, width);
    std::vector<LossStep> steps;
    std::vector<Point> losses;
    size_t step = 0;  // the edges' steps in the order of lanes.stepLane
    Pen pen{lines, width / 2 + 0.5, "", {0, 0}};
    for (size_t i = 0; i < tree.nodes.size(); ++i) {
        const ReconciledNode& node = tree.nodes[i];
        if (node.event == LeafEvent) continue;
        for (int side = 0; side < 2; ++side) {
            const int c = order.child(static_cast<int>(i), side);
            const int entry = childEntry(species, node, side);
            lossChain(species, entry, childMapping(node, side), steps);
            const size_t firstStep = step;
            const Point first = steps.empty() ? points[c] : laneEnd(layout, entry, lanes.stepLane[firstStep]);
            Point from = points[i];
            if (node.event == TransferEvent && side == node.transferredChild) {
                // The transferred lineage jumps to its lane on the recipient's
                // branch, slanted a little, so that the arrows of transfers
                // at one time keep apart where they pass each other.
                // It lands before the first node on the recipient's branch,
                // and never straight below or above the donor's node, where
                // a node of another branch of that column may send one too.
                const double latest = std::max(layout.branchStart(entry), first.x - 1);
                const Point landing{std::clamp(from.x + 4, layout.branchStart(entry), latest), first.y};
                pen.move(from);
                pen.line(landing);
                // The arrowhead around the landing point.
                lines.push_back({landing.x - 4, landing.y - 4, landing.x + 4, landing.y + 4, 1});
                lines.push_back({landing.x - 4, landing.y + 4, landing.x + 4, landing.y - 4, 1});
                pen.draw(out, " stroke=\"#1f5fbf\" stroke-dasharray=\"4 2\" marker-end=\"url(#transfer-head)\"");
                from = landing;
            }
            pen.move(from);
            for (const LossStep& way : steps) {
                const Point at = laneEnd(layout, way.species, lanes.stepLane[step]);
                pen.elbow(at);
                // A short way into the lost branch, past the lanes' ends of its parent.
                const double reach = layout.laneShift(way.species) * (lanes.perSpecies[way.species] + 1) +
                                     std::min(8.0, layout.branchLength(way.lost) * 0.4);
                const Point lost{layout.x[way.species] + reach, layout.laneY(way.lost, lanes.lostLane[step])};
                Pen lostWay{lines, pen.halfWidth, "", {0, 0}};
                lostWay.move(at);
                lostWay.elbow(lost);
                lostWay.draw(out, " stroke-dasharray=\"2 2\"");
                losses.push_back(lost);
                ++step;
            }
            pen.elbow(points[c]);
            pen.draw(out, "");
        }
    }
    out += "<g stroke-width=\"1\">\n";
    for (size_t i = 0; i < tree.nodes.size(); ++i) {
        static constexpr GeneMark kMarks[] = {GeneMark::Leaf, GeneMark::Speciation, GeneMark::Duplication,
                                              GeneMark::Transfer};
        const ReconciledNode& node = tree.nodes[i];
        const double size = onBranch(node.event) ? branchMark(layout, node.species, lanes.slotsPerSpecies[node.species])
                                                 : kMark;
        appendMarkGroup(out, drawn, tree.labels[i], kMarks[node.event + 1], points[i], size);
    }
    for (const Point& lost : losses) appendMarkGroup(out, drawn, "loss", GeneMark::Loss, lost, kMark);
    out += "</g>\n";
    for (const SvgSegment& guide : layout.geneGuides) {
        Pen dotted{lines, guide.halfWidth, "", {0, 0}};
        dotted.move({guide.x0, guide.y0});
        dotted.line({guide.x1, guide.y1});
        dotted.draw(out, " stroke=\"#7fb08f\" stroke-width=\"0.8\" stroke-dasharray=\"1 2\"");
    }
    out += "</g>\n";
}
