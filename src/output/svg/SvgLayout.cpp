#include "output/svg/SvgLayout.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "output/output_text.h"
#include "output/svg/svg_geometry.h"
#include "output/svg/svg_text.h"

namespace {

constexpr double kLeft = 30;
constexpr double kRow = 32;
constexpr double kMinTreeWidth = 800;
constexpr double kMaxTreeWidth = 16000;
constexpr double kDepthStep = 70;  // width per edge of the deepest path, at least
// Beyond this many leaves, inner nodes are named on hover only.
constexpr int kNamedInner = 80;
// Rows of label height searched above and below a branch before the column
// (three times as many for an inner node; a leaf looks only right at its branch).
constexpr int kLevels = 6;

// The nodes each before its subtree, child 0's subtree before child 1's;
// an explicit stack, since a species tree may be very deep.
std::vector<int> preorder(const OutputSpecies& species)
{
    std::vector<int> order, stack{species.root};
    order.reserve(static_cast<size_t>(species.size()));
    while (!stack.empty()) {
        const int s = stack.back();
        stack.pop_back();
        order.push_back(s);
        if (species.isLeaf(s)) continue;
        stack.push_back(species.child1[s]);
        stack.push_back(species.child0[s]);
    }
    return order;
}

// A round step for about five ticks over span.
double tickStep(double span)
{
    const double raw = span / 5;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 5.0})
        if (power * factor >= raw) return power * factor;
    return power * 10;
}

// A tick value with as many decimals as the step needs.
std::string tickText(double value, double step)
{
    const int decimals = step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
    long long scaled = std::llround(value * std::pow(10.0, decimals));
    std::string text;
    if (scaled < 0) {
        text += '-';
        scaled = -scaled;
    }
    long long unit = 1;
    for (int d = 0; d < decimals; ++d) unit *= 10;
    appendNumber(text, scaled / unit);
    if (decimals > 0) {
        text += '.';
        std::string fraction;
        appendNumber(fraction, scaled % unit);
        for (size_t k = fraction.size(); k < static_cast<size_t>(decimals); ++k) text += '0';
        text += fraction;
    }
    return text;
}

struct Point {
    double x, y;
};

Point cubicAt(const Point p[4], double t)
{
    const double u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {a * p[0].x + b * p[1].x + c * p[2].x + d * p[3].x, a * p[0].y + b * p[1].y + c * p[2].y + d * p[3].y};
}

void appendPoint(std::string& d, Point p)
{
    appendFixed(d, p.x);
    d += ' ';
    appendFixed(d, p.y);
}

}  // namespace

double highwayWidth(long long count, long long most)
{
    return 1.5 + 6.5 * static_cast<double>(count) / static_cast<double>(most);
}

long long eventsOn(const SpeciesCounts::Counts& c) { return c.duplications + c.transfersOut + c.transfersIn + c.losses; }

std::string countLabel(const SpeciesCounts::Counts& c)
{
    std::string label;
    auto item = [&](const char* key, long long value) {
        if (value == 0) return;
        if (!label.empty()) label += ' ';
        label += key;
        appendNumber(label, value);
    };
    item("D", c.duplications);
    item("To", c.transfersOut);
    item("Ti", c.transfersIn);
    item("L", c.losses);
    return label;
}

SvgLayout::SvgLayout(const OutputSpecies& species, const SpeciesCounts& counts, const std::vector<TransferPair>& pairs,
                     double top, const std::vector<int>& lanes, const std::vector<GeneLeafName>& geneLeaves)
    : species(species), counts(counts), top(top), lanes(lanes)
{
    const int n = species.size();
    const std::vector<int> order = preorder(species);
    for (int s = 0; s < n; ++s) {
        if (species.isLeaf(s)) ++leaves;
        if (s != species.root && species.lengths[s] > 0) dated = true;
    }
    innerNames = leaves <= kNamedInner;
    row = kRow;
    font = 12;
    labelFont = 11;
    innerFont = 10;
    lineWidth = 1.5;

    // Heights above the leaves (in edges), children before parents.
    std::vector<int> height(n, 0), depth(n, 0);
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if (!species.isLeaf(*it)) height[*it] = 1 + std::max(height[species.child0[*it]], height[species.child1[*it]]);
    int maxDepth = 0;
    for (const int s : order) {
        if (species.parent[s] >= 0) depth[s] = depth[species.parent[s]] + 1;
        maxDepth = std::max(maxDepth, depth[s]);
    }
    const double treeWidth = std::clamp(kDepthStep * (maxDepth + 1), kMinTreeWidth, kMaxTreeWidth);
    x.assign(n, 0);
    y.assign(n, 0);
    start.assign(n, kLeft);
    if (dated) {
        // Times from the top of the root's stem; a root without a stem gets one.
        std::vector<double> time(n, 0);
        double latest = 0;
        for (const int s : order) {
            const double length = std::max(0.0, species.lengths[s]);
            time[s] = species.parent[s] >= 0 ? time[species.parent[s]] + length : length;
            latest = std::max(latest, time[s]);
        }
        double earliestLeaf = latest;
        for (const int s : order)
            if (species.isLeaf(s)) earliestLeaf = std::min(earliestLeaf, time[s]);
        // Rounded lengths of a dated tree leave its leaves a little apart.
        ultrametric = latest - earliestLeaf <= 1e-4 * latest;
        const double stem = time[species.root] > 0 ? 0 : latest * 0.04;
        const double scale = treeWidth / (latest + stem);
        for (const int s : order) x[s] = kLeft + (time[s] + stem) * scale;
        timeScale = scale;
        timeOrigin = kLeft + stem * scale;
    } else {
        // A short stem above the root, then a step per edge.
        const double step = treeWidth / (height[species.root] + 0.3);
        for (const int s : order) x[s] = kLeft + step * (height[species.root] + 0.3 - height[s]);
    }
    for (const int s : order)
        if (species.parent[s] >= 0) start[s] = x[species.parent[s]];
    placeRows(order, lanes);

    names.assign(n, {});
    labels.assign(n, {});
    leaders.assign(n, {});
    for (int s = 0; s < n; ++s) leaders[s] = {x[s], y[s], x[s], y[s], 0.5};
    // The branches are kept clear of texts (and so is the legend above the tree).
    for (int s = 0; s < n; ++s) {
        space.addSegment({start[s], y[s], x[s], y[s], lineWidth * 1.5 + 0.5});
        if (!species.isLeaf(s))
            space.addSegment({x[s], y[species.child0[s]], x[s], y[species.child1[s]], lineWidth * 0.5 + 0.5});
    }
    placeLeafNames(geneLeaves);
    if (dated) placeAxis();
    placeHighways(pairs);
}

void SvgLayout::placeRows(const std::vector<int>& order, const std::vector<int>& lanes)
{
    // Leaves take a row each, as high as their gene lanes need; an inner
    // node sits halfway between its children, which are pushed apart where
    // the lanes of the node, or of its upper child, need the room.
    const int n = species.size();
    const auto laneRoom = [&](int s) { return lanes.empty() || lanes[s] == 0 ? 0.0 : laneGap * (lanes[s] + 1); };
    // By subtree: its height, its node's y from its top, the room added between its children.
    std::vector<double> extent(n, 0), within(n, 0), apart(n, 0);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const int s = *it;
        if (species.isLeaf(s)) {
            extent[s] = laneRoom(s) > 0 ? std::max(row, row * 0.5 + laneRoom(s) - laneGap * 0.25) : row;
            within[s] = row * 0.5;
            continue;
        }
        const int c0 = species.child0[s], c1 = species.child1[s];
        const double half = (extent[c0] + within[c1] - within[c0]) / 2;
        apart[s] = 2 * std::max(0.0, std::max(laneRoom(c0), laneRoom(s)) - half);
        within[s] = within[c0] + half + apart[s] / 2;
        extent[s] = extent[c0] + apart[s] + extent[c1];
    }
    std::vector<double> subtreeTop(n, top);
    for (const int s : order) {
        if (species.isLeaf(s)) {
            y[s] = subtreeTop[s] + row * 0.5;
            continue;
        }
        subtreeTop[species.child0[s]] = subtreeTop[s];
        subtreeTop[species.child1[s]] = subtreeTop[s] + extent[species.child0[s]] + apart[s];
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if (!species.isLeaf(*it)) y[*it] = (y[species.child0[*it]] + y[species.child1[*it]]) / 2;
    treeBottom = top + extent[species.root];
}

double SvgLayout::laneShift(int s) const
{
    if (species.isLeaf(s) || lanes.empty()) return 0;
    const double room = std::min(branchLength(species.child0[s]), branchLength(species.child1[s]));
    return std::min(3.0, 0.25 * room / (lanes[s] + 1));
}

void SvgLayout::placeLeafNames(const std::vector<GeneLeafName>& geneLeaves)
{
    // The names line up right of the latest leaf; a leaf that ends earlier
    // is joined to its name by a dotted guide, so that no line drawn within
    // the tree's time can cross a name.
    double latest = 0;
    for (int s = 0; s < species.size(); ++s) latest = std::max(latest, x[s]);
    double right = latest;
    guides.assign(species.size(), {});
    for (int s = 0; s < species.size(); ++s) {
        guides[s] = {x[s], y[s], x[s], y[s], 0.5};
        if (!species.isLeaf(s)) continue;
        SvgText& text = names[s];
        text.content = species.xmlNames[s];
        text.font = font;
        text.x = latest + 10;
        text.baseline = y[s] + font * 0.35;
        text.box = textBox(text.x, text.baseline, font, characterCount(species.names[s]));
        space.addBox(text.box);
        right = std::max(right, text.box.x1);
        if (x[s] < latest - 1) {
            guides[s] = {x[s] + 2, y[s], latest + 6, y[s], 0.5};
            space.addSegment(guides[s]);
        }
    }
    // A gene leaf's name below its species' name, at the lane of the leaf,
    // joined to the leaf's mark by a dotted guide.
    constexpr double kGeneFont = 10;
    for (const GeneLeafName& leaf : geneLeaves) {
        SvgText text;
        text.content = leaf.content;
        text.font = kGeneFont;
        text.x = latest + 22;
        const double laneAt = laneY(leaf.species, leaf.lane);
        text.baseline = laneAt + kGeneFont * 0.35;
        text.box = textBox(text.x, text.baseline, kGeneFont, leaf.characters);
        space.addBox(text.box);
        right = std::max(right, text.box.x1);
        geneGuides.push_back({x[leaf.species] + 5, laneAt, text.x - 3, laneAt, 0.5});
        space.addSegment(geneGuides.back());
        geneNames.push_back(std::move(text));
    }
    columnX = right + 30;
    width = columnX;
    height = treeBottom + 20;
}

void SvgLayout::placeAxis()
{
    const double axisY = treeBottom + 12;
    double latest = 0;
    for (const double value : x) latest = std::max(latest, value);
    const double span = (latest - timeOrigin) / timeScale;
    axis.push_back({timeOrigin, axisY, latest, axisY, 0.5});
    const double step = tickStep(span);
    for (int k = 0; k * step <= span * (1 + 1e-9); ++k) {
        const double tx = timeOrigin + k * step * timeScale;
        axis.push_back({tx, axisY, tx, axisY + 5, 0.5});
        SvgText text;
        text.content = tickText(k * step, step);
        text.font = labelFont;
        const size_t chars = characterCount(text.content);
        text.x = tx - static_cast<double>(chars) * labelFont * kCharacterWidth / 2;
        text.baseline = axisY + 18;
        text.box = textBox(text.x, text.baseline, labelFont, chars);
        axisTexts.push_back(text);
    }
    SvgText title;
    // Branch lengths are times only when every leaf is at one distance from the root.
    title.content = ultrametric ? "time from the root (branch length units)" : "distance from the root (branch length)";
    title.font = labelFont;
    title.x = timeOrigin;
    title.baseline = axisY + 34;
    title.box = textBox(title.x, title.baseline, labelFont, characterCount(title.content));
    axisTexts.push_back(title);
    for (const SvgText& text : axisTexts) space.addBox(text.box);
    for (const SvgSegment& segment : axis) space.addSegment(segment);
    height = std::max(height, axisY + 46);
}

void SvgLayout::placeHighways(const std::vector<TransferPair>& pairs)
{
    if (pairs.empty()) return;
    const long long most = pairs.front().count;
    for (const TransferPair& pair : pairs) {
        SvgHighway highway;
        highway.pair = pair;
        highway.width = highwayWidth(pair.count, most);
        const int d = pair.donor, r = pair.recipient;
        const double low = std::max(start[d], start[r]), high = std::min(x[d], x[r]);
        const double dy = y[r] - y[d];
        const double bend = std::min(60.0, 0.2 * std::fabs(dy)) + 8;
        // Where both branches exist, at one time; else from the middle of one
        // to the middle of the other. Bent towards the root, away from the names.
        std::vector<std::pair<double, double>> ends;
        if (high - low > 2) {
            // Spread over the window by rank, so that highways between
            // branches of like times do not all meet at one x.
            const double spread = std::fmod(0.5 + 0.618034 * static_cast<double>(highways.size()), 1.0);
            for (const double f : {spread, 0.5, 0.3, 0.7, 0.15, 0.85}) {
                const double at = low + (high - low) * (0.1 + 0.8 * f);
                ends.push_back({at, at});
            }
        } else {
            ends.push_back({(start[d] + x[d]) / 2, (start[r] + x[r]) / 2});
        }
        const double headLength = 5 + highway.width * 0.7, headHalf = 2.5 + highway.width * 0.55;
        bool chosen = false;
        for (const auto& [from, to] : ends) {
            Point p[4] = {{from, y[d]}, {from - bend, y[d] + dy * 0.25}, {to - bend, y[r] - dy * 0.25}, {to, y[r]}};
            // The curve stops where the head begins, the head's tip on the branch.
            double ux = p[3].x - p[2].x, uy = p[3].y - p[2].y;
            const double norm = std::hypot(ux, uy);
            ux /= norm;
            uy /= norm;
            const Point tip = p[3];
            const Point base{tip.x - ux * headLength, tip.y - uy * headLength};
            p[3] = {tip.x - ux * headLength * 0.7, tip.y - uy * headLength * 0.7};
            const Point left{base.x - uy * headHalf, base.y + ux * headHalf};
            const Point right{base.x + uy * headHalf, base.y - ux * headHalf};
            std::vector<SvgSegment> outline;
            Point previous = p[0];
            for (int k = 1; k <= 24; ++k) {
                const Point next = cubicAt(p, k / 24.0);
                outline.push_back({previous.x, previous.y, next.x, next.y, highway.width / 2});
                previous = next;
            }
            for (const auto& [a, b] : {std::pair{tip, left}, std::pair{left, right}, std::pair{right, tip}})
                outline.push_back({a.x, a.y, b.x, b.y, 0.5});
            const bool clear = std::all_of(outline.begin(), outline.end(),
                                           [&](const SvgSegment& segment) { return space.missesBoxes(segment); });
            if (chosen && !clear) continue;
            std::string curve(1, 'M'), head(1, 'M');
            appendPoint(curve, p[0]);
            curve += 'C';
            appendPoint(curve, p[1]);
            curve += ' ';
            appendPoint(curve, p[2]);
            curve += ' ';
            appendPoint(curve, p[3]);
            appendPoint(head, tip);
            head += 'L';
            appendPoint(head, left);
            head += 'L';
            appendPoint(head, right);
            head += 'z';
            highway.curve.swap(curve);
            highway.head.swap(head);
            highway.outline = outline;
            chosen = true;
            if (clear) break;
        }
        for (const SvgSegment& segment : highway.outline) {
            space.addSegment(segment);
            lines.push_back(segment);
        }
        highways.push_back(std::move(highway));
    }
}

void SvgLayout::addLines(const std::vector<SvgSegment>& drawn)
{
    for (const SvgSegment& segment : drawn) {
        space.addSegment(segment);
        lines.push_back(segment);
    }
}

void SvgLayout::placeInnerNames()
{
    for (int s = 0; s < species.size(); ++s) {
        if (species.isLeaf(s)) continue;
        const size_t chars = characterCount(species.names[s]);
        const double w = static_cast<double>(chars) * innerFont * kCharacterWidth;
        // Right of the node, else above or below the end of its branch.
        const Point anchors[] = {{x[s] + 4, y[s] + innerFont * 0.35},
                                 {x[s] - w - 3, y[s] - lineWidth * 1.5 - 3},
                                 {x[s] - w - 3, y[s] + lineWidth * 1.5 + innerFont + 1}};
        for (const Point& anchor : anchors) {
            const SvgBox box = textBox(anchor.x, anchor.y, innerFont, chars);
            if (box.x0 < 4 || !space.isFree(box)) continue;
            SvgText& text = names[s];
            text.font = innerFont;
            text.x = anchor.x;
            text.baseline = anchor.y;
            text.box = box;
            text.content = species.xmlNames[s];
            space.addBox(box);
            break;
        }
    }
}

void SvgLayout::placeLabels()
{
    if (innerNames) placeInnerNames();
    std::vector<int> busy;
    for (int s = 0; s < species.size(); ++s)
        if (eventsOn(counts.counts[s]) > 0) busy.push_back(s);
    std::stable_sort(busy.begin(), busy.end(),
                     [&](int a, int b) { return eventsOn(counts.counts[a]) > eventsOn(counts.counts[b]); });
    for (const int s : busy) placeCountLabel(s);
}

void SvgLayout::placeCountLabel(int s)
{
    SvgText& text = labels[s];
    text.content = countLabel(counts.counts[s]);
    text.font = labelFont;
    const size_t chars = characterCount(text.content);
    const double w = static_cast<double>(chars) * labelFont * kCharacterWidth;
    const double h = labelFont * 1.05 + 1;
    double a0 = start[s] + 1, a1 = x[s] - 1;
    if (a1 < a0) a0 = a1 = (start[s] + x[s]) / 2;
    const double middle = (a0 + a1) / 2;
    // Centred on the branch, at its end or its start, past its node (not
    // for a leaf, whose name is there) or before its start.
    std::vector<double> lefts{middle - w / 2, a1 - w, a0};
    if (!species.isLeaf(s)) lefts.push_back(x[s] + 4);
    lefts.push_back(a0 - w - 4);
    // An inner node's label may go further, with a leader line; a leaf's
    // goes to the column beside its name sooner.
    const int levels = species.isLeaf(s) ? 0 : 3 * kLevels;
    if (!species.isLeaf(s))
        for (const double shift : {-1.0, 1.0, -2.0, 2.0}) lefts.push_back(middle - w / 2 + shift * w);
    const double gap = lineWidth * 1.5 + 1.5;
    for (int level = 0; level <= levels; ++level) {
        for (const int side : {-1, 1}) {
            const double boxTop = side < 0 ? y[s] - gap - h - level * h : y[s] + gap + level * h;
            for (const double left : lefts) {
                const SvgBox box{left, boxTop, left + w, boxTop + h};
                if (box.x0 < 4 || box.y0 < top - row * 0.5 || !space.isFree(box)) continue;
                const bool onBranch = level == 0 && box.x0 < a1 && box.x1 > a0;
                const double anchorX = std::clamp(left + w / 2, a0, a1);
                const SvgSegment leader{anchorX, y[s], std::clamp(anchorX, box.x0, box.x1), side < 0 ? box.y1 : box.y0,
                                        0.5};
                if (!onBranch && !space.missesBoxes(leader)) continue;
                text.box = box;
                text.x = left;
                text.baseline = boxTop + labelFont * 0.8 + 0.5;
                space.addBox(box);
                if (!onBranch) {
                    leaders[s] = leader;
                    space.addSegment(leader);
                }
                return;
            }
        }
    }
    // The column right of the names, in the free row nearest the branch
    // whose leader crosses no text (the nearest free row, should none of the
    // rows near it do).
    const double slot = h + 2;
    const int wanted = std::max(0, static_cast<int>(std::lround((y[s] - top) / slot)));
    const int strictRows = 12;
    // A leaf's leader starts past its name, so that the name and its counts
    // read as one line.
    const double from = species.isLeaf(s) ? names[s].box.x1 + 3 : x[s];
    for (int offset = 0, strict = 1;; ++offset) {
        if (strict && offset > strictRows) {
            strict = 0;
            offset = 0;
        }
        for (const int candidate : {wanted + offset, wanted - offset}) {
            if (candidate < 0) continue;
            if (static_cast<size_t>(candidate) >= columnSlots.size()) columnSlots.resize(candidate + 1, 0);
            if (columnSlots[candidate]) continue;
            const SvgBox box{columnX, top + candidate * slot, columnX + w, top + candidate * slot + h};
            if (!space.isFree(box)) continue;
            const SvgSegment leader{from, y[s], columnX - 2, (box.y0 + box.y1) / 2, 0.5};
            if (strict && !space.missesBoxes(leader)) continue;
            columnSlots[candidate] = 1;
            text.box = box;
            text.x = columnX;
            text.baseline = box.y0 + labelFont * 0.8 + 0.5;
            space.addBox(box);
            leaders[s] = leader;
            space.addSegment(leader);
            width = std::max(width, box.x1 + 20);
            height = std::max(height, box.y1 + 20);
            return;
        }
    }
}

std::vector<const SvgText*> SvgLayout::texts() const
{
    std::vector<const SvgText*> all;
    for (const std::vector<SvgText>* list : {&names, &labels, &axisTexts, &geneNames})
        for (const SvgText& text : *list)
            if (!text.content.empty()) all.push_back(&text);
    return all;
}
