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
constexpr size_t kCrowdedLabels = 40;
const char kArrowColour[] = "#1f5fbf";

long long eventsOn(const SpeciesCounts::Counts& c) { return c.duplications + c.transfersOut + c.transfersIn + c.losses; }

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

// "D2 To1 Ti3 L4", the non-zero counts only.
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

// The smallest count that a crowded picture still labels.
long long labelThreshold(const SpeciesCounts& counts, bool crowded)
{
    std::vector<long long> totals;
    for (const SpeciesCounts::Counts& c : counts.counts)
        if (eventsOn(c) > 0) totals.push_back(eventsOn(c));
    if (!crowded || totals.size() <= kCrowdedLabels) return 1;
    std::nth_element(totals.begin(), totals.begin() + (kCrowdedLabels - 1), totals.end(), std::greater<>());
    return totals[kCrowdedLabels - 1];
}

void appendBranches(std::string& out, const OutputSpecies& species, const SvgLayout& layout, const SpeciesCounts& counts,
                    long long maxEvents)
{
    const long long threshold = labelThreshold(counts, layout.crowded);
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
        out += "><title>";
        out += species.xmlNames[s];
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
        out += "</title>\n";
        if (!species.isLeaf(s)) {
            std::string d = "M";
            appendFixed(d, layout.x[s]);
            d += ' ';
            appendFixed(d, layout.y[species.child0[s]]);
            d += 'V';
            appendFixed(d, layout.y[species.child1[s]]);
            out += "<path";
            appendAttribute(out, "d", d);
            out += " stroke=\"#9a9a9a\"";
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
        appendAttribute(out, "stroke-width", layout.lineWidth * (1 + 2 * fraction));
        out += "/>\n";

        const double labelSize = layout.font * 0.9;
        if (species.isLeaf(s))
            appendText(out, layout.x[s] + 6, layout.y[s] + layout.font * 0.35, layout.font, species.xmlNames[s],
                       " fill=\"black\"");
        else if (!layout.crowded)
            appendText(out, layout.x[s] + 3, layout.y[s] - 3, labelSize * 0.9, species.xmlNames[s],
                       " fill=\"#707070\"");
        const std::string label = countLabel(c);
        const bool fits = static_cast<double>(label.size()) * labelSize * 0.6 <= layout.branchLength(s);
        if (!label.empty() && fits && eventsOn(c) >= threshold)
            appendText(out, layout.branchMiddle(s), layout.y[s] - layout.lineWidth * 1.5 - 1, labelSize, label,
                       " fill=\"#202020\" text-anchor=\"middle\"");
        out += "</g>\n";
    }
    out += "</g>\n";
}

double arrowWidth(long long count, long long most) { return 1 + 7.0 * static_cast<double>(count) / most; }

// Arrows meet a branch past its middle, clear of the count label there.
double arrowEnd(const SvgLayout& layout, int s) { return layout.branchStart(s) + 0.8 * layout.branchLength(s); }

// Bent to the right of both ends, away from the branches in between; bend 0
// draws a straight arrow.
void appendArrow(std::string& out, double x1, double y1, double x2, double y2, double width, double bend)
{
    std::string d = "M";
    appendFixed(d, x1);
    d += ' ';
    appendFixed(d, y1);
    d += 'Q';
    appendFixed(d, std::max(x1, x2) + bend);
    d += ' ';
    appendFixed(d, (y1 + y2) / 2);
    d += ' ';
    appendFixed(d, x2);
    d += ' ';
    appendFixed(d, y2);
    out += "<path";
    appendAttribute(out, "d", d);
    appendAttribute(out, "stroke-width", width);
    out += " marker-end=\"url(#arrow-head)\"/>\n";
}

void appendArrows(std::string& out, const OutputSpecies& species, const SvgLayout& layout,
                  const std::vector<TransferPair>& top)
{
    out += "<g class=\"transfers\" fill=\"none\" stroke=\"";
    out += kArrowColour;
    out += "\" stroke-opacity=\"0.55\">\n";
    for (const TransferPair& pair : top) {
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
        out += "</title>\n";
        const double y1 = layout.y[pair.donor], y2 = layout.y[pair.recipient];
        appendArrow(out, arrowEnd(layout, pair.donor), y1, arrowEnd(layout, pair.recipient), y2,
                    arrowWidth(pair.count, top.front().count), std::min(220.0, 0.3 * std::fabs(y2 - y1)) + 15);
        out += "</g>\n";
    }
    out += "</g>\n";
}

void appendDefinitions(std::string& out)
{
    out += "<defs>\n"
           "<linearGradient id=\"event-scale\"><stop offset=\"0\" stop-color=\"#bebebe\"/>"
           "<stop offset=\"0.5\" stop-color=\"#f09628\"/><stop offset=\"1\" stop-color=\"#aa0000\"/></linearGradient>\n"
           "<marker id=\"arrow-head\" viewBox=\"0 0 10 10\" refX=\"8\" refY=\"5\" markerWidth=\"2.2\" markerHeight=\"2.2\" "
           "orient=\"auto\"><path d=\"M0 0L10 5L0 10z\" fill=\"#1f5fbf\"/></marker>\n"
           "<marker id=\"transfer-head\" viewBox=\"0 0 10 10\" refX=\"8\" refY=\"5\" markerWidth=\"6\" "
           "markerHeight=\"6\" orient=\"auto\"><path d=\"M0 0L10 5L0 10z\" fill=\"#1f5fbf\"/></marker>\n"
           "</defs>\n";
}

void appendLegend(std::string& out, int trees, long long maxEvents, const std::vector<TransferPair>& top,
                  bool geneTree)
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
    appendText(out, 150, 44, 12,
               "branch colour and width: duplications + transfers out and in + losses on the branch; "
               "labels: D duplications, To transfers out, Ti transfers in, L losses");

    if (top.empty()) {
        appendText(out, 20, 80, 12, "no transfers");
    } else {
        out += "<g fill=\"none\" stroke=\"";
        out += kArrowColour;
        out += "\" stroke-opacity=\"0.55\">\n";
        appendArrow(out, 20, 76, 60, 76, arrowWidth(1, top.front().count), 0);
        appendArrow(out, 80, 76, 150, 76, arrowWidth(top.front().count, top.front().count), 0);
        out += "</g>\n";
        std::string text = "the ";
        appendNumber(text, static_cast<long long>(top.size()));
        text += top.size() == 1 ? " most frequent transfer" : " most frequent transfers";
        text += " (donor \u2192 recipient), width by count: 1 to ";
        appendNumber(text, top.front().count);
        appendText(out, 170, 80, 12, text);
    }
    if (geneTree) {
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
        appendText(out, 20, y + 4, 12, "gene tree:");
        double x = 95;
        for (const Entry& entry : kEntries) {
            appendGeneMark(out, entry.mark, x, y, 4);
            appendText(out, x + 9, y + 4, 12, entry.text);
            x += 30 + 6.3 * static_cast<double>(std::char_traits<char>::length(entry.text));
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
    if (chosenFamily > 0) {
        if (isChosenFamily(chosenFamily, tree)) single = std::make_unique<SvgGeneTree>(tree);
    } else if (trees == 1) {
        single = std::make_unique<SvgGeneTree>(tree);
    } else {
        single.reset();
    }
}

void SvgPicture::append(std::string& out, const SpeciesCounts& counts) const
{
    const bool geneTree = single != nullptr;
    const SvgLayout layout(species, kLegendHeight + (geneTree ? kGeneLegendHeight : 0));
    const std::vector<TransferPair> top = pairs.top(highways);
    long long maxEvents = 0;
    for (const SpeciesCounts::Counts& c : counts.counts) maxEvents = std::max(maxEvents, eventsOn(c));

    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"";
    appendAttribute(out, "width", layout.width);
    appendAttribute(out, "height", layout.height);
    std::string box = "0 0 ";
    appendFixed(box, layout.width);
    box += ' ';
    appendFixed(box, layout.height);
    appendAttribute(out, "viewBox", box);
    out += " font-family=\"sans-serif\">\n";
    appendDefinitions(out);
    out += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    appendLegend(out, trees, maxEvents, top, geneTree);
    appendBranches(out, species, layout, counts, maxEvents);
    appendArrows(out, species, layout, top);
    if (geneTree) appendGeneTree(out, *single, species, layout);
    out += "</svg>\n";
}
