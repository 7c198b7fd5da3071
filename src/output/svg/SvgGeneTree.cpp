#include "output/svg/SvgGeneTree.h"

#include <algorithm>

#include "output/loss_chains.h"
#include "output/output_text.h"
#include "output/PostOrderLayout.h"
#include "output/svg/svg_text.h"

namespace {

const char kLineColour[] = "#1b7f3b";

struct Point {
    double x, y;
};

double laneY(const SvgLayout& layout, int s) { return layout.y[s] + layout.row * 0.25; }

bool onBranch(EventKind event) { return event == DuplicationEvent || event == TransferEvent; }

// Where each gene node is drawn. Speciations and leaves sit at their species
// node; duplications and transfers on the branch above it, a node's
// ancestors on the same branch further up. Gene nodes of one species are
// spread over a narrow band just below the branch, which leaves the
// branch's colour in sight.
std::vector<Point> placeNodes(const SvgGeneTree& tree, const PostOrderLayout& order, const SvgLayout& layout)
{
    const size_t n = tree.nodes.size();
    const size_t speciesCount = layout.x.size();
    std::vector<int> height(n, 0), maxHeight(speciesCount, 0), perSpecies(speciesCount, 0), lane(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const ReconciledNode& node = tree.nodes[i];
        lane[i] = perSpecies[node.species]++;
        if (!onBranch(node.event)) continue;
        height[i] = 1;
        for (int side = 0; side < 2; ++side) {
            const int c = order.child(static_cast<int>(i), side);
            if (tree.nodes[c].species == node.species) height[i] = std::max(height[i], height[c] + 1);
        }
        maxHeight[node.species] = std::max(maxHeight[node.species], height[i]);
    }
    std::vector<Point> points(n);
    for (size_t i = 0; i < n; ++i) {
        const int s = tree.nodes[i].species;
        const double gap = std::min(4.0, layout.row * 0.3 / perSpecies[s]);
        const double along = layout.branchLength(s) * height[i] / (maxHeight[s] + 1);
        points[i] = {layout.x[s] - along, laneY(layout, s) + (lane[i] - (perSpecies[s] - 1) / 2.0) * gap};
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
      duplications(tree.duplications),
      transfers(tree.transfers),
      losses(tree.losses),
      nodes(tree.nodes)
{
    labels.resize(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) appendGeneLabel(labels[i], nodes[i].gene, appendXmlText);
    for (ReconciledNode& node : nodes) node.gene = nullptr;  // the tree does not outlive the run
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

void appendGeneTree(std::string& out, std::vector<SvgSegment>& lines, const SvgGeneTree& tree,
                    const OutputSpecies& species, const SvgLayout& layout)
{
    PostOrderLayout order;
    order.assign(tree.nodes);
    const std::vector<Point> points = placeNodes(tree, order, layout);
    const double mark = std::clamp(layout.row * 0.16, 1.5, 3.5);
    const double width = std::max(1.0, layout.lineWidth * 0.6);

    out += "<g class=\"gene-tree\"";
    appendCount(out, "data-tree", tree.number);
    out += " fill=\"none\" stroke=\"";
    out += kLineColour;
    out += "\"";
    appendAttribute(out, "stroke-width", width);
    out += "><title>gene tree ";
    appendNumber(out, tree.number);
    out += ": duplications ";
    appendNumber(out, tree.duplications);
    out += ", transfers ";
    appendNumber(out, tree.transfers);
    out += ", losses ";
    appendNumber(out, tree.losses);
    out += "</title>\n";
    std::vector<LossStep> steps;
    std::vector<Point> losses;
    Pen pen{lines, width / 2 + 0.5, "", {0, 0}};
    for (size_t i = 0; i < tree.nodes.size(); ++i) {
        const ReconciledNode& node = tree.nodes[i];
        if (node.event == LeafEvent) continue;
        for (int side = 0; side < 2; ++side) {
            const int c = order.child(static_cast<int>(i), side);
            const int entry = childEntry(species, node, side);
            lossChain(species, entry, childMapping(node, side), steps);
            Point from = points[i];
            if (node.event == TransferEvent && side == node.transferredChild) {
                // The transferred lineage jumps to the recipient's branch.
                const double firstX = steps.empty() ? points[c].x : layout.x[entry];
                const Point landing{std::clamp(from.x, layout.branchStart(entry), firstX), laneY(layout, entry)};
                pen.move(from);
                pen.line(landing);
                // The arrowhead around the landing point.
                lines.push_back({landing.x - 4, landing.y - 4, landing.x + 4, landing.y + 4, 1});
                lines.push_back({landing.x - 4, landing.y + 4, landing.x + 4, landing.y - 4, 1});
                pen.draw(out, " stroke=\"#1f5fbf\" stroke-dasharray=\"4 2\" marker-end=\"url(#transfer-head)\"");
                from = landing;
            }
            pen.move(from);
            for (const LossStep& step : steps) {
                const Point at{layout.x[step.species], laneY(layout, step.species)};
                pen.elbow(at);
                const Point lost{at.x + std::min(8.0, layout.branchLength(step.lost) * 0.4), laneY(layout, step.lost)};
                Pen lostWay{lines, pen.halfWidth, "", {0, 0}};
                lostWay.move(at);
                lostWay.elbow(lost);
                lostWay.draw(out, " stroke-dasharray=\"2 2\"");
                losses.push_back(lost);
            }
            pen.elbow(points[c]);
            pen.draw(out, "");
        }
    }
    out += "<g stroke-width=\"1\">\n";
    for (size_t i = 0; i < tree.nodes.size(); ++i) {
        static constexpr GeneMark kMarks[] = {GeneMark::Leaf, GeneMark::Speciation, GeneMark::Duplication,
                                              GeneMark::Transfer};
        const GeneMark kind = kMarks[tree.nodes[i].event + 1];
        out += "<g><title>";
        out += tree.labels[i];
        out += "</title>\n";
        appendGeneMark(out, kind, points[i].x, points[i].y, mark);
        lines.push_back({points[i].x - mark, points[i].y, points[i].x + mark, points[i].y, mark});
        out += "</g>\n";
    }
    for (const Point& lost : losses) {
        out += "<g><title>loss</title>\n";
        appendGeneMark(out, GeneMark::Loss, lost.x, lost.y, mark);
        lines.push_back({lost.x - mark, lost.y, lost.x + mark, lost.y, mark});
        out += "</g>\n";
    }
    out += "</g>\n</g>\n";
}
