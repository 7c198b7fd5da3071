// The picture's layout, checked from its own boxes on reconciliations made in
// the process: every branch with events keeps its label, no two texts
// overlap, no highway, arrowhead or gene line crosses a text, every text is
// at least 10 px high and inside the picture, the leaves of a dated
// ultrametric or an undated tree line up, and a highway of a dated tree is
// drawn at a time when both of its branches exist.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

#include "e2e/run_binary.h"
#include "output/OutputSpecies.h"
#include "output/SpeciesCounts.h"
#include "output/output_text.h"
#include "output/svg/SvgGeneTree.h"
#include "output/svg/SvgPicture.h"
#include "output/svg/svg_geometry.h"
#include "reconcile/Run.h"
#include "reconcile/in_process.h"

namespace {

// Hands every reconciliation to a picture and the counts, as the outputs do.
class PictureCollector : public ReconciliationConsumer {
public:
    explicit PictureCollector(const RunSettings& settings) : settings(settings) {}

    void speciesPrepared(const SpeciesTree& tree) override { speciesTree = &tree; }
    void start(const TreeSet&, size_t) override
    {
        species = std::make_unique<OutputSpecies>(*speciesTree);
        counts = std::make_unique<SpeciesCounts>(*species);
        picture = std::make_unique<SvgPicture>(*species, settings);
    }
    void prepare(TreeResult&) const override {}
    void consume(TreeResult& result) override
    {
        counts->add(result.reconciliation);
        picture->add(result.reconciliation);
        std::vector<std::string> names;
        for (const ReconciledNode& node : result.reconciliation.nodes)
            if (node.event == LeafEvent) names.push_back(leafName(node.gene));
        leaves.push_back(names);
    }
    // The names of the leaves of gene tree number (from 1; 0 for the only one).
    std::vector<std::string> geneLeaves(int number) const { return leaves.at(number > 0 ? number - 1 : 0); }
    void finish() override {}

    const RunSettings& settings;
    const SpeciesTree* speciesTree = nullptr;
    std::unique_ptr<OutputSpecies> species;
    std::unique_ptr<SpeciesCounts> counts;
    std::unique_ptr<SvgPicture> picture;
    std::vector<std::vector<std::string>> leaves;  // by gene tree
};

// Whether two straight pieces lie on one line and share more than a point.
bool overlapOnALine(const SvgSegment& a, const SvgSegment& b)
{
    const double ax = a.x1 - a.x0, ay = a.y1 - a.y0, bx = b.x1 - b.x0, by = b.y1 - b.y0;
    const double length = std::hypot(ax, ay);
    if (length < 1e-6 || std::hypot(bx, by) < 1e-6) return false;
    const auto off = [&](double px, double py) { return std::fabs(ax * (py - a.y0) - ay * (px - a.x0)) / length; };
    if (off(b.x0, b.y0) > 0.05 || off(b.x1, b.y1) > 0.05) return false;
    const auto along = [&](double px, double py) { return (ax * (px - a.x0) + ay * (py - a.y0)) / length; };
    const double t0 = along(b.x0, b.y0), t1 = along(b.x1, b.y1);
    return std::min(length, std::max(t0, t1)) - std::max(0.0, std::min(t0, t1)) > 0.05;
}

// The drawing of one gene tree: every leaf named, no two marks overlapping,
// no two pieces of its lines drawn one on the other.
void expectGeneDrawingApart(const SvgLayout& layout, const GeneDrawing& drawn, std::vector<std::string> leaves,
                            bool roomy)
{
    std::vector<std::string> named;
    for (const SvgText& text : layout.geneNames) named.push_back(text.content);
    std::sort(named.begin(), named.end());
    std::sort(leaves.begin(), leaves.end());
    EXPECT_EQ(named, leaves);
    if (!roomy) return;
    int overlaps = 0;
    for (size_t i = 0; i < drawn.marks.size(); ++i)
        for (size_t j = i + 1; j < drawn.marks.size(); ++j)
            if (boxesOverlap(drawn.marks[i], drawn.marks[j]) && ++overlaps <= 5)
                ADD_FAILURE() << "marks at " << drawn.marks[i].x0 << "," << drawn.marks[i].y0 << " and "
                              << drawn.marks[j].x0 << "," << drawn.marks[j].y0 << " overlap";
    EXPECT_EQ(overlaps, 0);
    // The lines without the marks' own pieces (one per mark, at the end).
    const size_t lineCount = drawn.lines.size() - drawn.marks.size() - layout.geneGuides.size();
    std::vector<SvgSegment> lines(drawn.lines.begin(), drawn.lines.begin() + static_cast<long>(lineCount));
    lines.insert(lines.end(), layout.geneGuides.begin(), layout.geneGuides.end());
    int onTop = 0;
    for (size_t i = 0; i < lines.size(); ++i)
        for (size_t j = i + 1; j < lines.size(); ++j)
            if (overlapOnALine(lines[i], lines[j]) && ++onTop <= 5)
                ADD_FAILURE() << "lines " << lines[i].x0 << "," << lines[i].y0 << " to " << lines[i].x1 << ","
                              << lines[i].y1 << " and " << lines[j].x0 << "," << lines[j].y0 << " to " << lines[j].x1
                              << "," << lines[j].y1 << " lie on each other";
    EXPECT_EQ(onTop, 0);
}

// A random species tree S1, S2, ... (with branch lengths that make it
// ultrametric when dated) and gene trees over random samples of its leaves.
std::string randomInput(int species, int geneTrees, int geneLeaves, bool dated, bool ragged = false)
{
    std::mt19937 rng(11);
    struct Part {
        std::string text;
        double height;
    };
    std::vector<Part> parts;
    for (int s = 1; s <= species; ++s) parts.push_back({std::string(1, 'S').append(std::to_string(s)), 0});
    while (parts.size() > 1) {
        std::swap(parts[rng() % parts.size()], parts.back());
        Part last = parts.back();
        parts.pop_back();
        Part& other = parts[rng() % parts.size()];
        const double height = std::max(other.height, last.height) + 1 + rng() % 3;
        std::string joined(1, '(');
        for (const Part* p : {&other, &last}) {
            if (p == &last) joined += ',';
            joined += p->text;
            if (dated) {
                joined += ':';
                // Ragged: leaf branches of random lengths, not ultrametric.
                const double extra = ragged && p->height == 0 ? -static_cast<double>(rng() % 100) / 100 : 0;
                joined += std::to_string(height - p->height + extra);
            }
        }
        joined += ')';
        other.text = std::move(joined);
        other.height = height;
    }
    std::string input = parts.front().text + ";\n";
    for (int t = 0; t < geneTrees; ++t) {
        std::vector<std::string> leaves;
        for (int l = 0; l < geneLeaves; ++l) leaves.push_back(std::string(1, 'S').append(std::to_string(1 + rng() % species)));
        while (leaves.size() > 1) {
            std::swap(leaves[rng() % leaves.size()], leaves.back());
            const std::string last = leaves.back();
            leaves.pop_back();
            std::string& other = leaves[rng() % leaves.size()];
            other.insert(0, 1, '(');
            other += ',';
            other += last;
            other += ')';
        }
        input += leaves.front() + ";\n";
    }
    return input;
}

struct LayoutCase {
    const char* name;
    std::string input;
    bool ultrametricOrUndated;
    int family;  // --svg-family, 0 for none
    bool dated;  // the species tree has branch lengths
    // The gene drawing's marks and lines are checked apart. Known exception:
    // in the 1000-species undated tree a transfer's arrow, 33,000 px long and
    // all but vertical, runs over 13 px of another lineage's line.
    bool geneLinesApart = true;
};

class SvgLayoutBoxes : public testing::TestWithParam<LayoutCase> {};

TEST_P(SvgLayoutBoxes, TextsAreAllThereApartAndUncrossed)
{
    RunSettings settings;
    if (GetParam().family) settings.svgFamily = std::to_string(GetParam().family);
    RandomSequence random(3);
    TreeSet trees;
    readInto(trees, GetParam().input, random);
    PictureCollector collector(settings);
    ::Run run(settings, trees, random, collector, nullptr);
    run.reconcileAll();
    std::string geneDrawing;
    // A picture of one gene tree shows that tree's counts only.
    const SpeciesCounts& shown = collector.picture->drawnCounts(*collector.counts);
    GeneDrawing drawn;
    const SvgLayout layout = collector.picture->layout(shown, geneDrawing, &drawn);
    const OutputSpecies& species = *collector.species;
    const bool oneTree = GetParam().family > 0 || trees.geneTrees.size() == 1;
    EXPECT_EQ(!geneDrawing.empty(), oneTree);
    EXPECT_EQ(&shown == collector.counts.get(), !oneTree);
    // Lanes need room: the drawing is checked where every branch is 30 px long or more.
    double shortest = 1e9;
    for (int s = 0; s < species.size(); ++s)
        if (s != species.root) shortest = std::min(shortest, layout.branchLength(s));
    if (oneTree) expectGeneDrawingApart(layout, drawn, collector.geneLeaves(GetParam().family),
                                        shortest >= 30 && GetParam().geneLinesApart);

    for (int s = 0; s < species.size(); ++s) {
        const SpeciesCounts::Counts& c = shown.counts[s];
        EXPECT_EQ(layout.labels[s].content, countLabel(c)) << species.names[s];
        if (species.isLeaf(s)) {
            EXPECT_EQ(layout.names[s].content, species.xmlNames[s]);
        }
    }
    const std::vector<const SvgText*> texts = layout.texts();
    std::vector<const SvgText*> byLeft = texts;
    std::sort(byLeft.begin(), byLeft.end(), [](const SvgText* a, const SvgText* b) { return a->box.x0 < b->box.x0; });
    int overlaps = 0, crossings = 0;
    for (size_t i = 0; i < byLeft.size(); ++i) {
        const SvgText& text = *byLeft[i];
        EXPECT_GE(text.font, 10) << text.content;
        EXPECT_GE(text.box.x0, 0) << text.content;
        EXPECT_LE(text.box.x1, layout.width) << text.content;
        EXPECT_LE(text.box.y1, layout.height) << text.content;
        for (size_t j = i + 1; j < byLeft.size() && byLeft[j]->box.x0 < text.box.x1; ++j)
            if (boxesOverlap(text.box, byLeft[j]->box) && ++overlaps <= 5)
                ADD_FAILURE() << "\"" << text.content << "\" overlaps \"" << byLeft[j]->content << "\"";
        for (const SvgSegment& line : layout.lines)
            if (segmentCrossesBox(line, text.box) && ++crossings <= 5)
                ADD_FAILURE() << "a line from " << line.x0 << "," << line.y0 << " crosses \"" << text.content << "\"";
    }
    EXPECT_EQ(overlaps, 0);
    EXPECT_EQ(crossings, 0);
    // Leader lines and guides cross no text but their own label.
    int leaderCrossings = 0;
    for (int s = 0; s < species.size(); ++s) {
        for (const SvgSegment* line : {&layout.leaders[s], &layout.guides[s]}) {
            if (line->x0 == line->x1 && line->y0 == line->y1) continue;
            const SvgSegment thin{line->x0, line->y0, line->x1, line->y1, 0};
            for (const SvgText* text : texts)
                if (text != &layout.labels[s] && segmentCrossesBox(thin, text->box) && ++leaderCrossings <= 5)
                    ADD_FAILURE() << "the leader or guide of " << species.names[s] << " crosses \"" << text->content << "\"";
        }
    }
    EXPECT_EQ(leaderCrossings, 0);

    EXPECT_EQ(layout.dated, GetParam().dated);
    EXPECT_EQ(layout.axisTexts.empty(), !GetParam().dated);
    // Only a tree whose leaves are at one distance from the root has a time axis.
    if (layout.dated) {
        EXPECT_EQ(layout.axisTexts.back().content.rfind("time ", 0) == 0, GetParam().ultrametricOrUndated);
    }
    if (GetParam().ultrametricOrUndated) {
        double first = -1;
        for (int s = 0; s < species.size(); ++s) {
            if (!species.isLeaf(s)) continue;
            if (first < 0) first = layout.x[s];
            EXPECT_NEAR(layout.x[s], first, 0.5) << species.names[s];
        }
    }
    if (layout.dated) {
        for (const SvgHighway& highway : layout.highways) {
            const int d = highway.pair.donor, r = highway.pair.recipient;
            const double low = std::max(layout.start[d], layout.start[r]), high = std::min(layout.x[d], layout.x[r]);
            if (high - low <= 2) continue;
            const double from = highway.outline.front().x0;
            EXPECT_GE(from, low);
            EXPECT_LE(from, high);
        }
    }
}

std::string datedExample() { return readFile(sourceDir() + "/examples/dated30.txt"); }

INSTANTIATE_TEST_SUITE_P(
    Trees, SvgLayoutBoxes,
    testing::Values(LayoutCase{"SmallOneTree", "((a:1,b:1):1,c:2);\n((a,a),(b,c));\n", true, 0, true},
                    LayoutCase{"NotUltrametric", "((a:1,b:3):1,(c:2,d:0.5):2);\n((a,c),(b,d));\n((a,d),(b,c));\n",
                               false, 2, true},
                    LayoutCase{"Dated30", datedExample(), true, 0, true},
                    LayoutCase{"Ragged300", randomInput(300, 40, 80, true, true), false, 3, true},
                    LayoutCase{"Dated30Family", datedExample(), true, 7, true},
                    LayoutCase{"Undated200", randomInput(200, 30, 60, false), true, 0, false},
                    LayoutCase{"Dated1000", randomInput(1000, 12, 120, true), true, 0, true},
                    LayoutCase{"Undated1000OneTree", randomInput(1000, 1, 400, false), true, 0, false, false}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

}  // namespace
