/*
 * Turns reconciled gene trees into one SVG text. add counts the transfers between species pairs
 * and decides whether one gene tree is kept for drawing; append then asks layout for the positions
 * and writes legend, branches, axis, highways and gene tree in that order, so that later parts
 * paint over earlier ones. The kept tree and its counts are set and dropped together, and they
 * switch the picture from summed counts and highways to that tree's counts and lines. The helpers
 * append to one string and write texts as they get them, so names must arrive escaped for XML.
 */
#include "output/svg/SvgPicture.h"

#include <algorithm>
#include <cmath>

#include "output/output_text.h"
#include "output/svg/GeneLanes.h"
#include "output/svg/SvgLayout.h"
#include "output/svg/svg_geometry.h"
#include "output/svg/picture_family.h"
#include "output/svg/svg_text.h"

namespace {

constexpr double kLegendHeight = 92;
// Crowded pictures label only this many of the branches with the most events.
// Wide enough for the legend's longest line.
constexpr double kLegendWidth = 860;
// The same blue stands as a literal in appendDefinitions and appendLegendArrow, so a change here
// has to be made there too.
const char kArrowColour[] = "#1f5fbf";

// Grey for no events, through orange to dark red for the most.
void appendColour(std::string& out, double fraction)
{
    // appendDefinitions repeats these three colours in hex for the legend's bar (190 is be), so
    // both must change together or the bar no longer matches the branches.
    static constexpr int kStops[3][3] = {{190, 190, 190}, {240, 150, 40}, {170, 0, 0}};
    const int lower = fraction < 0.5 ? 0 : 1;
    // A fraction of 0.75 takes the upper pair of stops with t = 0.5, which gives 205, 75, 20,
    // written cd4b14. The clamp holds a fraction outside 0 to 1 at an end colour, so that two hex
    // digits are enough.
    const double t = std::clamp(fraction * 2 - lower, 0.0, 1.0);
    static const char kHex[] = "0123456789abcdef";
    out += '#';
    for (int k = 0; k < 3; ++k) {
        const int value = static_cast<int>(std::lround(kStops[lower][k] + (kStops[lower + 1][k] - kStops[lower][k]) * t));
        out += kHex[value / 16];
        out += kHex[value % 16];
    }
}

// extra is pasted inside the opening tag, so it must be whole attributes with a space in front.
// The text is not escaped here.
void appendText(std::string& out, double x, double y, double size, const std::string& text, const char* extra = "")
{
    out += "<text";
    appendAttribute(out, "x", x);
    appendAttribute(out, "y", y);
    appendAttribute(out, "font-size", size);
    out += extra;
    out += '>';
    out += text;
    out += "</text>\n";
}

void appendTextElement(std::string& out, const SvgText& text, const char* extra)
{
    appendText(out, text.x, text.baseline, text.font, text.content, extra);
}

// Browsers show a title element as the tooltip of the element around it, so this belongs inside
// the branch's group. Counts of zero are written too.
void appendCountsTitle(std::string& out, const std::string& name, const SpeciesCounts::Counts& c)
{
    out += "<title>";
    out += name;
    out += ": speciations ";
    appendNumber(out, c.speciations);
    out += ", duplications ";
    appendNumber(out, c.duplications);
    out += ", transfers out ";
    appendNumber(out, c.transfersOut);
    out += ", transfers in ";
    appendNumber(out, c.transfersIn);
    out += ", losses ";
    appendNumber(out, c.losses);
    out += ", gene leaves ";
    appendNumber(out, c.leaves);
    out += "</title>\n";
}

void appendPath(std::string& out, const std::string& d, const char* extra)
{
    out += "<path";
    appendAttribute(out, "d", d);
    out += extra;
    out += "/>\n";
}

// A straight line from (x0, y0): a guide runs level to x1, a leader to (x1, y1).
void appendSegmentPath(std::string& out, const SvgSegment& segment, bool level, const char* extra)
{
    // H takes an x alone, so for a level line y1 is ignored; L needs both coordinates.
    std::string way = "M";
    appendFixed(way, segment.x0);
    way += ' ';
    appendFixed(way, segment.y0);
    way += level ? 'H' : 'L';
    appendFixed(way, segment.x1);
    if (!level) {
        way += ' ';
        appendFixed(way, segment.y1);
    }
    appendPath(out, way, extra);
}

// Counts, names and layout arrays are all read at the same index s, so they must belong to the
// same species tree. Everything drawn for a branch goes into its own group, which carries the
// counts as data attributes.
void appendBranches(std::string& out, const OutputSpecies& species, const SvgLayout& layout, const SpeciesCounts& counts,
                    long long maxEvents)
{
    out += "<g class=\"species-tree\" fill=\"none\" stroke-linecap=\"round\">\n";
    for (int s = 0; s < species.size(); ++s) {
        const SpeciesCounts::Counts& c = counts.counts[s];
        // Without events anywhere maxEvents is 0; the test avoids dividing by it and leaves every
        // branch grey and at its plain width.
        const double fraction = maxEvents > 0 ? static_cast<double>(eventsOn(c)) / maxEvents : 0;
        out += "<g class=\"branch\"";
        appendAttribute(out, "data-species", species.xmlNames[s]);
        appendCount(out, "data-speciations", c.speciations);
        appendCount(out, "data-duplications", c.duplications);
        appendCount(out, "data-transfers-out", c.transfersOut);
        appendCount(out, "data-transfers-in", c.transfersIn);
        appendCount(out, "data-losses", c.losses);
        appendCount(out, "data-leaves", c.leaves);
        out += '>';
        appendCountsTitle(out, species.xmlNames[s], c);
        // An inner node gets a vertical line from the row of one child to the row of the other, at
        // the node's own x. It stays grey and at the plain width, as the events are shown on the
        // level part.
        if (!species.isLeaf(s)) {
            std::string d = "M";
            appendFixed(d, layout.x[s]);
            d += ' ';
            appendFixed(d, layout.y[species.child0[s]]);
            d += 'V';
            appendFixed(d, layout.y[species.child1[s]]);
            out += "<path";
            appendAttribute(out, "d", d);
            out += " stroke=\"#8a8a8a\"";
            appendAttribute(out, "stroke-width", layout.lineWidth);
            out += "/>\n";
        }
        std::string d = "M";
        appendFixed(d, layout.branchStart(s));
        d += ' ';
        appendFixed(d, layout.y[s]);
        d += 'H';
        appendFixed(d, layout.x[s]);
        out += "<path";
        appendAttribute(out, "d", d);
        out += " stroke=\"";
        appendColour(out, fraction);
        out += '"';
        // With 3 events where the busiest branch has 6, the line is 1.5 times the plain width; the
        // busiest branch gets twice the plain width.
        appendAttribute(out, "stroke-width", layout.lineWidth * (1 + fraction));
        out += "/>\n";

        const SvgSegment& guide = layout.guides[s];
        if (guide.x0 != guide.x1)
            appendSegmentPath(out, guide, true, " stroke=\"#b0b0b0\" stroke-width=\"0.8\" stroke-dasharray=\"1 3\"");
        const SvgText& name = layout.names[s];
        if (!name.content.empty())
            appendTextElement(out, name, species.isLeaf(s) ? " fill=\"black\" stroke=\"none\"" : " fill=\"#606060\" stroke=\"none\"");
        const SvgText& label = layout.labels[s];
        if (!label.content.empty()) {
            const SvgSegment& leader = layout.leaders[s];
            // Both coordinates are compared, since a leader may run straight up or down as well as
            // level.
            if (leader.x0 != leader.x1 || leader.y0 != leader.y1)
                appendSegmentPath(out, leader, false,
                                  " stroke=\"#9a9a9a\" stroke-width=\"0.6\" stroke-dasharray=\"2 1.5\"");
            appendTextElement(out, label, " fill=\"#202020\" stroke=\"none\"");
        }
        out += "</g>\n";
    }
    out += "</g>\n";
}

void appendAxis(std::string& out, const SvgLayout& layout)
{
    if (layout.axis.empty()) return;
    out += layout.ultrametric ? "<g class=\"time-axis\"" : "<g class=\"length-axis\"";
    out += " stroke=\"#404040\" stroke-width=\"1\">\n";
    // The line and its ticks become one path of separate two-point pieces. Such pieces enclose no
    // area, so the default fill shows nothing.
    std::string d;
    for (const SvgSegment& segment : layout.axis) {
        d += 'M';
        appendFixed(d, segment.x0);
        d += ' ';
        appendFixed(d, segment.y0);
        d += 'L';
        appendFixed(d, segment.x1);
        d += ' ';
        appendFixed(d, segment.y1);
    }
    appendPath(out, d, "");
    for (const SvgText& text : layout.axisTexts) appendTextElement(out, text, " fill=\"#303030\" stroke=\"none\"");
    out += "</g>\n";
}

void appendHighways(std::string& out, const OutputSpecies& species, const SvgLayout& layout)
{
    out += "<g class=\"transfers\" fill=\"none\" stroke=\"";
    out += kArrowColour;
    out += "\" stroke-opacity=\"0.6\" stroke-linecap=\"round\">\n";
    for (const SvgHighway& highway : layout.highways) {
        const TransferPair& pair = highway.pair;
        out += "<g class=\"transfer\"";
        appendAttribute(out, "data-donor", species.xmlNames[pair.donor]);
        appendAttribute(out, "data-recipient", species.xmlNames[pair.recipient]);
        appendCount(out, "data-count", pair.count);
        out += "><title>";
        out += species.xmlNames[pair.donor];
        out += " \u2192 ";
        out += species.xmlNames[pair.recipient];
        out += ": ";
        appendNumber(out, pair.count);
        out += pair.count == 1 ? " transfer" : " transfers";
        out += "</title>\n<path";
        appendAttribute(out, "d", highway.curve);
        appendAttribute(out, "stroke-width", highway.width);
        out += "/>\n<path";
        appendAttribute(out, "d", highway.head);
        // The head is filled instead of stroked, so it overrides the group's fill of none. It
        // needs an opacity of its own because stroke-opacity has no effect on a fill.
        out += " fill=\"";
        out += kArrowColour;
        out += "\" fill-opacity=\"0.8\" stroke=\"none\"/>\n</g>\n";
    }
    out += "</g>\n";
}

void appendDefinitions(std::string& out)
{
    out += "<defs>\n"
           "<linearGradient id=\"event-scale\"><stop offset=\"0\" stop-color=\"#bebebe\"/>"
           "<stop offset=\"0.5\" stop-color=\"#f09628\"/><stop offset=\"1\" stop-color=\"#aa0000\"/></linearGradient>\n"
           "<marker id=\"transfer-head\" viewBox=\"0 0 10 10\" refX=\"8\" refY=\"5\" markerWidth=\"6\" "
           "markerHeight=\"6\" orient=\"auto\"><path d=\"M0 0L10 5L0 10z\" fill=\"#1f5fbf\"/></marker>\n"
           "</defs>\n";
}

// An arrow as a highway of that width is drawn, level from x0 to its tip at x1.
void appendLegendArrow(std::string& out, double x0, double x1, double y, double width)
{
    // The line stops at 0.7 of the head's length before the tip, so that its blunt end is hidden
    // in the head. For width 4 the head is 7.8 long and 4.7 to each side; with the tip at 150 the
    // line ends at 144.54, past the head's base at 142.2.
    const double headLength = 5 + width * 0.7, headHalf = 2.5 + width * 0.55;
    std::string line = "M";
    appendFixed(line, x0);
    line += ' ';
    appendFixed(line, y);
    line += 'H';
    appendFixed(line, x1 - headLength * 0.7);
    out += "<path";
    appendAttribute(out, "d", line);
    appendAttribute(out, "stroke-width", width);
    out += "/>";
    std::string head = "M";
    appendFixed(head, x1);
    head += ' ';
    appendFixed(head, y);
    // Lower case commands are relative: from the tip back and up to one corner, down to the other,
    // then closed to the tip.
    head += 'l';
    appendFixed(head, -headLength);
    head += ' ';
    appendFixed(head, -headHalf);
    head += 'v';
    appendFixed(head, 2 * headHalf);
    head += 'z';
    out += "<path";
    appendAttribute(out, "d", head);
    out += " fill=\"#1f5fbf\" stroke=\"none\"/>\n";
}

// The highways' widths: the least and the most frequent pair drawn, one
// arrow when they are equal.
void appendHighwayLegend(std::string& out, const std::vector<TransferPair>& top)
{
    if (top.empty()) {
        appendText(out, 20, 80, 12, "no transfer highways drawn");
        return;
    }
    // This relies on the pairs being sorted with the most frequent first, and on the return above,
    // as front and back need a pair.
    const long long most = top.front().count, least = top.back().count;
    out += "<g fill=\"none\" stroke=\"";
    out += kArrowColour;
    out += "\" stroke-opacity=\"0.6\">\n";
    if (least < most) appendLegendArrow(out, 20, 60, 76, highwayWidth(least, most));
    appendLegendArrow(out, 80, 150, 76, highwayWidth(most, most));
    out += "</g>\n";
    std::string text = "the ";
    appendNumber(text, static_cast<long long>(top.size()));
    text += top.size() == 1 ? " most frequent transfer" : " most frequent transfers";
    text += " (donor \u2192 recipient), ";
    // Counts 9, 5 and 2 read "width by count: 2 to 9"; three pairs of 4 read "each of count 4"; a
    // single pair of 5 reads "count 5". A single pair cannot reach the first case, as its least
    // and most are equal.
    if (least < most) {
        text += "width by count: ";
        appendNumber(text, least);
        text += " to ";
    } else {
        text += top.size() == 1 ? "count " : "each of count ";
    }
    appendNumber(text, most);
    appendText(out, 170, 80, 12, text);
}

// The marks of the gene tree drawn, in the row of the highways, which a
// picture with a gene tree leaves out: its transfers are the gene tree's.
void appendGeneLegend(std::string& out, const SvgGeneTree& tree)
{
    struct Entry {
        GeneMark mark;
        const char* text;
    };
    static constexpr Entry kEntries[] = {{GeneMark::Leaf, "gene leaf"},
                                         {GeneMark::Speciation, "speciation"},
                                         {GeneMark::Duplication, "duplication"},
                                         {GeneMark::Transfer, "transfer (dashed arrow to the recipient)"},
                                         {GeneMark::Loss, "loss"}};
    const double y = 76;
    std::string label = tree.name;
    label += ':';
    appendText(out, 20, y + 4, 12, label);
    // SVG text has no measured width here, so the first mark's place is reckoned from the number
    // of characters at font size 12, plus one for the colon. nameCharacters is used because a byte
    // length would be too large for characters of several bytes.
    double x = 40 + 12 * kCharacterWidth * static_cast<double>(tree.nameCharacters + 1);
    for (const Entry& entry : kEntries) {
        appendGeneMark(out, entry.mark, x, y, 4);
        appendText(out, x + 9, y + 4, 12, entry.text);
        // The step covers the 9 from mark to text, the text itself and a gap of 21 before the next
        // mark. The entries are plain ASCII, so their byte length is their number of characters.
        x += 30 + 12 * kCharacterWidth * static_cast<double>(std::char_traits<char>::length(entry.text));
    }
}

// drawn is null for a summed picture. It decides both the title and which row of marks comes last,
// so trees and top are read only when it is null.
void appendLegend(std::string& out, int trees, long long maxEvents, const std::vector<TransferPair>& top,
                  const SvgGeneTree* drawn)
{
    out += "<g class=\"legend\" font-size=\"12\" fill=\"black\">\n";
    std::string title = "Events on the species branches, ";
    if (drawn) {
        title = "Events of ";
        title += drawn->name;
        title += " on the species branches";
    } else {
        title += "summed over ";
        appendNumber(title, trees);
        title += trees == 1 ? " gene tree" : " gene trees";
    }
    appendText(out, 20, 22, 15, title, " font-weight=\"bold\"");

    out += "<rect x=\"20\" y=\"34\" width=\"120\" height=\"10\" fill=\"url(#event-scale)\"/>\n";
    appendText(out, 20, 58, 11, "0");
    std::string most;
    appendNumber(most, maxEvents);
    // Anchored at its end, the number finishes under the bar's right edge, 20 + 120 = 140, however
    // many digits it has.
    appendText(out, 140, 58, 11, most, " text-anchor=\"end\"");
    appendText(out, 150, 44, 12, "branch colour and width: events on the branch");
    appendText(out, 150, 60, 12, "labels: D duplications, To transfers out, Ti transfers in, L losses");
    if (drawn) appendGeneLegend(out, *drawn);
    else appendHighwayLegend(out, top);
    out += "</g>\n";
}

}  // namespace

// The cast needs a setting of zero or more, since a negative one would wrap to a huge number of
// highways.
SvgPicture::SvgPicture(const OutputSpecies& species, const RunSettings& settings)
    : SvgPicture(species, static_cast<size_t>(settings.svgTransfers), settings.svgFamily)
{
}

SvgPicture::SvgPicture(const OutputSpecies& species, size_t highways, std::string chosenFamily)
    : species(species), highways(highways), chosenFamily(std::move(chosenFamily))
{
}

SvgPicture::SvgPicture(const OutputSpecies& species, std::unique_ptr<SvgGeneTree> drawn)
    : species(species), highways(0), trees(1), single(std::move(drawn)),
      singleCounts(std::make_unique<SpeciesCounts>(species))
{
    // The tree passed in must not be null. This constructor leaves chosenFamily empty and trees at
    // 1, so a later call of add would drop the tree again.
    singleCounts->add(single->nodes);
}

// Without a chosen family the first tree is kept and the second drops it, so a run of one tree
// ends with that tree drawn and a longer run with none. With a chosen family, a matching tree
// replaces an earlier match and the others leave it in place.
void SvgPicture::add(const TreeReconciliation& tree)
{
    ++trees;
    // The pairs are counted even for a tree that is kept, because a second tree can turn the
    // picture back into one with highways.
    pairs.add(tree);
    const bool drawn = chosenFamily.empty() ? trees == 1 : isChosenFamily(chosenFamily, tree);
    if (drawn) {
        single = std::make_unique<SvgGeneTree>(tree);
        singleCounts = std::make_unique<SpeciesCounts>(species);
        singleCounts->add(single->nodes);
    } else if (chosenFamily.empty()) {
        single.reset();
        singleCounts.reset();
    }
}

// When a tree is drawn the reference is to singleCounts, which a later add may replace or drop, so
// it should not be held across one.
const SpeciesCounts& SvgPicture::drawnCounts(const SpeciesCounts& runCounts) const
{
    return single ? *singleCounts : runCounts;
}

// The layout returned keeps references to the species and the counts it was built with, so both
// must outlive it. With a gene tree drawn those counts are singleCounts, whatever was passed in.
SvgLayout SvgPicture::layout(const SpeciesCounts& counts, std::string& geneDrawing, GeneDrawing* drawnOut) const
{
    if (!single) {
        SvgLayout placed(species, counts, pairs.top(highways), kLegendHeight + 20);
        placed.placeLabels();
        return placed;
    }
    // The gene tree's own transfers are its dashed arrows: no highways.
    PostOrderLayout order;
    // Each step feeds the next: the order gives the lanes, the lanes give the room below each
    // branch, and the placed branches give the gene tree its coordinates.
    order.assign(single->nodes);
    const GeneLanes lanes(*single, order, species);
    SvgLayout placed(species, *singleCounts, {}, kLegendHeight + 20, lanes.perSpecies, geneLeafNames(*single, lanes));
    GeneDrawing drawn;
    appendGeneTree(geneDrawing, drawn, *single, lanes, species, placed);
    // The gene tree's lines must be known before the labels are placed, or labels could land on
    // them. They are also read before drawn is moved out below.
    placed.addLines(drawn.lines);
    placed.placeLabels();
    if (drawnOut) *drawnOut = std::move(drawn);
    return placed;
}

// The layout comes first, since the size in the opening tag and the gene tree's drawing both
// result from it.
void SvgPicture::append(std::string& out, const SpeciesCounts& runCounts) const
{
    std::string geneDrawing;
    const SpeciesCounts& counts = drawnCounts(runCounts);
    const SvgLayout layout = this->layout(counts, geneDrawing);
    // The same call as in layout, so that the legend speaks of the highways actually drawn.
    const std::vector<TransferPair> top = single ? std::vector<TransferPair>{} : pairs.top(highways);
    long long maxEvents = 0;
    for (const SpeciesCounts::Counts& c : counts.counts) maxEvents = std::max(maxEvents, eventsOn(c));
    // Whole pixels, rounded up: a window of that size shows all of it.
    const long long width = static_cast<long long>(std::ceil(std::max(layout.width, kLegendWidth) - 1e-9));
    // 640.2 becomes 641, while the small subtraction keeps a rounding error such as 640.0000000001
    // from adding a pixel.
    const long long height = static_cast<long long>(std::ceil(layout.height - 1e-9));

    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"";
    appendCount(out, "width", width);
    appendCount(out, "height", height);
    std::string box = "0 0 ";
    appendNumber(box, width);
    box += ' ';
    appendNumber(box, height);
    appendAttribute(out, "viewBox", box);
    out += " font-family=\"DejaVu Sans Mono, Menlo, Consolas, monospace\">\n";
    appendDefinitions(out);
    // The background has to be written before the rest, as it would cover whatever came earlier.
    out += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    appendLegend(out, trees, maxEvents, top, single.get());
    appendBranches(out, species, layout, counts, maxEvents);
    appendAxis(out, layout);
    appendHighways(out, species, layout);
    out += geneDrawing;
    // The names take their colour from this group, hence the empty extra attributes.
    if (!layout.geneNames.empty()) {
        out += "<g class=\"gene-names\" fill=\"#14522a\" stroke=\"none\">\n";
        for (const SvgText& name : layout.geneNames) appendTextElement(out, name, "");
        out += "</g>\n";
    }
    out += "</svg>\n";
}
