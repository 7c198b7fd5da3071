#include "output/svg/SvgPicture.h"

#include <algorithm>
#include <cmath>

#include "output/output_text.h"
#include "output/svg/SvgLayout.h"
#include "output/svg/picture_family.h"
#include "output/svg/svg_text.h"

namespace {

constexpr double kLegendHeight = 92;
constexpr double kGeneLegendHeight = 22;
// Crowded pictures label only this many of the branches with the most events.
// Wide enough for the legend's longest line.
constexpr double kLegendWidth = 860;
const char kArrowColour[] = "#1f5fbf";

// Grey for no events, through orange to dark red for the most.
void appendColour(std::string& out, double fraction)
{
    static constexpr int kStops[3][3] = {{190, 190, 190}, {240, 150, 40}, {170, 0, 0}};
    const int lower = fraction < 0.5 ? 0 : 1;
    const double t = std::clamp(fraction * 2 - lower, 0.0, 1.0);
    static const char kHex[] = "0123456789abcdef";
    out += '#';
    for (int k = 0; k < 3; ++k) {
        const int value = static_cast<int>(std::lround(kStops[lower][k] + (kStops[lower + 1][k] - kStops[lower][k]) * t));
        out += kHex[value / 16];
        out += kHex[value % 16];
    }
}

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

void appendBranches(std::string& out, const OutputSpecies& species, const SvgLayout& layout, const SpeciesCounts& counts,
                    long long maxEvents)
{
    out += "<g class=\"species-tree\" fill=\"none\" stroke-linecap=\"round\">\n";
    for (int s = 0; s < species.size(); ++s) {
        const SpeciesCounts::Counts& c = counts.counts[s];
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
    out += "<g class=\"time-axis\" stroke=\"#404040\" stroke-width=\"1\">\n";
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

void appendLegend(std::string& out, int trees, long long maxEvents, const std::vector<TransferPair>& top,
                  int geneTree)
{
    out += "<g class=\"legend\" font-size=\"12\" fill=\"black\">\n";
    std::string title = "Events on the species branches, summed over ";
    appendNumber(title, trees);
    title += trees == 1 ? " gene tree" : " gene trees";
    appendText(out, 20, 22, 15, title, " font-weight=\"bold\"");

    out += "<rect x=\"20\" y=\"34\" width=\"120\" height=\"10\" fill=\"url(#event-scale)\"/>\n";
    appendText(out, 20, 58, 11, "0");
    std::string most;
    appendNumber(most, maxEvents);
    appendText(out, 140, 58, 11, most, " text-anchor=\"end\"");
    appendText(out, 150, 44, 12, "branch colour and width: events on the branch");
    appendText(out, 150, 60, 12, "labels: D duplications, To transfers out, Ti transfers in, L losses");

    if (top.empty()) {
        appendText(out, 20, 80, 12, "no transfer highways drawn");
    } else {
        out += "<g fill=\"none\" stroke=\"";
        out += kArrowColour;
        out += "\" stroke-opacity=\"0.6\">\n";
        out += "<path d=\"M20 76H52\" stroke-width=\"1.5\"/><path d=\"M60 76l-9-5v10z\" fill=\"#1f5fbf\" stroke=\"none\"/>\n";
        out += "<path d=\"M80 76H136\" stroke-width=\"8\"/><path d=\"M150 76l-17-9.4v18.8z\" fill=\"#1f5fbf\" stroke=\"none\"/>\n";
        out += "</g>\n";
        std::string text = "the ";
        appendNumber(text, static_cast<long long>(top.size()));
        text += top.size() == 1 ? " most frequent transfer" : " most frequent transfers";
        text += " (donor \u2192 recipient), width by count: 1 to ";
        appendNumber(text, top.front().count);
        appendText(out, 170, 80, 12, text);
    }
    if (geneTree > 0) {
        const double y = kLegendHeight + 4;
        struct Entry {
            GeneMark mark;
            const char* text;
        };
        static constexpr Entry kEntries[] = {{GeneMark::Leaf, "gene leaf"},
                                             {GeneMark::Speciation, "speciation"},
                                             {GeneMark::Duplication, "duplication"},
                                             {GeneMark::Transfer, "transfer (dashed arrow to the recipient)"},
                                             {GeneMark::Loss, "loss"}};
        std::string drawn = "gene tree ";
        appendNumber(drawn, geneTree);
        drawn += ':';
        appendText(out, 20, y + 4, 12, drawn);
        double x = 40 + 7.2 * static_cast<double>(drawn.size());
        for (const Entry& entry : kEntries) {
            appendGeneMark(out, entry.mark, x, y, 4);
            appendText(out, x + 9, y + 4, 12, entry.text);
            x += 30 + 7.2 * static_cast<double>(std::char_traits<char>::length(entry.text));
        }
    }
    out += "</g>\n";
}

}  // namespace

SvgPicture::SvgPicture(const OutputSpecies& species, const RunSettings& settings)
    : species(species), highways(static_cast<size_t>(settings.svgTransfers)), chosenFamily(settings.svgFamily)
{
}

void SvgPicture::add(const TreeReconciliation& tree)
{
    ++trees;
    pairs.add(tree);
    if (!chosenFamily.empty()) {
        if (isChosenFamily(chosenFamily, tree)) single = std::make_unique<SvgGeneTree>(tree);
    } else if (trees == 1) {
        single = std::make_unique<SvgGeneTree>(tree);
    } else {
        single.reset();
    }
}

SvgLayout SvgPicture::layout(const SpeciesCounts& counts, std::string& geneDrawing) const
{
    SvgLayout placed(species, counts, pairs.top(highways), kLegendHeight + (single ? kGeneLegendHeight : 0) + 20);
    if (single) {
        std::vector<SvgSegment> lines;
        appendGeneTree(geneDrawing, lines, *single, species, placed);
        placed.addLines(lines);
    }
    placed.placeLabels();
    return placed;
}

void SvgPicture::append(std::string& out, const SpeciesCounts& counts) const
{
    std::string geneDrawing;
    const SvgLayout layout = this->layout(counts, geneDrawing);
    const std::vector<TransferPair> top = pairs.top(highways);
    long long maxEvents = 0;
    for (const SpeciesCounts::Counts& c : counts.counts) maxEvents = std::max(maxEvents, eventsOn(c));
    const double width = std::max(layout.width, kLegendWidth);

    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"";
    appendAttribute(out, "width", width);
    appendAttribute(out, "height", layout.height);
    std::string box = "0 0 ";
    appendFixed(box, width);
    box += ' ';
    appendFixed(box, layout.height);
    appendAttribute(out, "viewBox", box);
    out += " font-family=\"DejaVu Sans Mono, Menlo, Consolas, monospace\">\n";
    appendDefinitions(out);
    out += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    appendLegend(out, trees, maxEvents, top, single ? single->number : 0);
    appendBranches(out, species, layout, counts, maxEvents);
    appendAxis(out, layout);
    appendHighways(out, species, layout);
    out += geneDrawing;
    out += "</svg>\n";
}
